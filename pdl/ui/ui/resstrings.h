// Strings of a window's language DLL that the pages compare and copy: the
// name of settings changed since they were chosen (5005), the name of a
// watermark not yet named (5025) and the decimal sample (108). A window's
// language DLL is the one of the sheet whose context it keeps in its window
// word, else the process's.
#pragma once
#include <windows.h>

#include <span>
#include <string>

HMODULE WindowLanguageDll(HWND window);
// String 5005 into a buffer of 260 characters; its length.
int FormatResString5005(HWND window, LPWSTR buffer);
// TRUE when the text is string 5025 exactly.
BOOL MatchResString5025(HWND window, LPCWSTR text);
// TRUE when string 108 holds no comma.
BOOL HasNoComma108(HWND window);
// The whole string `id` of the language DLL, however long; empty when it
// is missing.
std::u16string LoadUiText(HMODULE languageDll, UINT id);

// A control of a dialog and the string id of its text.
struct ControlText {
    int control;
    UINT text;
};
// Gives a page or dialog its title (none for 0) and its controls their texts
// from the language DLL; a text the DLL lacks, or a control the template
// lacks, keeps what the template says.
void SetControlTexts(HWND window, HMODULE languageDll, UINT titleId, std::span<const ControlText> texts);
