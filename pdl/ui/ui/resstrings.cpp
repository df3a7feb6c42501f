// A window's language strings (resstrings.h).
#include "ui/ui/resstrings.h"

#include "ui/res/uires.h"
#include "ui/ui/processlanguage.h"
#include "ui/ui/resdll.h"
#include "ui/ui/uicontext.h"

namespace {

// The capacity, in characters, of every fixed buffer here; FormatResString5005's caller must
// supply at least this many.
constexpr int kStringChars = 260;

}  // namespace

HMODULE WindowLanguageDll(HWND window) {
    if (window) {
        auto* context = reinterpret_cast<UiContext*>(GetWindowLongPtrW(window, kContextWindowWord));
        if (context && context->languageDll) return context->languageDll;
    }
    return GetProcessLanguageDll();
}

int FormatResString5005(HWND window, LPWSTR buffer) {
    return LoadUiString(WindowLanguageDll(window), IDS_UNTITLED, buffer, kStringChars);
}

// A null text never matches; otherwise lstrcmpW compares with case, so "New" and "new" differ.
BOOL MatchResString5025(HWND window, LPCWSTR text) {
    if (!text) return FALSE;
    WCHAR name[kStringChars];
    LoadUiString(WindowLanguageDll(window), IDS_NEW_WATERMARK, name, kStringChars);
    return lstrcmpW(name, text) == 0 ? TRUE : FALSE;
}

BOOL HasNoComma108(HWND window) {
    WCHAR sample[kStringChars];
    LoadUiString(WindowLanguageDll(window), IDS_DECIMAL_SAMPLE, sample, kStringChars);
    // The scan stops at the terminator, so a string the DLL lacks counts as holding no comma.
    for (const WCHAR* c = sample; *c; ++c) {
        if (*c == u',') return FALSE;
    }
    return TRUE;
}

std::u16string LoadUiText(HMODULE languageDll, UINT id) {
    if (!languageDll) return {};
    // A zero size answers a pointer to the string in the module.
    const WCHAR* text = nullptr;
    const int length = LoadStringW(languageDll, id, reinterpret_cast<LPWSTR>(&text), 0);
    if (length <= 0 || !text) return {};
    // The string in the module carries no terminator of its own, so exactly `length` characters
    // are copied into storage the result owns.
    return std::u16string(text, size_t(length));
}

void SetControlTexts(HWND window, HMODULE languageDll, UINT titleId, std::span<const ControlText> texts) {
    if (titleId) {
        const std::u16string title = LoadUiText(languageDll, titleId);
        if (!title.empty()) SetWindowTextW(window, title.c_str());
    }
    // Each control is looked up and each string loaded separately, so a missing control or string
    // skips only that one label.
    for (const ControlText& label : texts) {
        HWND control = GetDlgItem(window, label.control);
        const std::u16string text = LoadUiText(languageDll, label.text);
        if (control && !text.empty()) SetWindowTextW(control, text.c_str());
    }
}
