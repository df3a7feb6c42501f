// Message boxes: MessageBoxW and its siblings.
//
// Files, one idea each: messagebox.cpp (the calls: checking the style,
// the ANSI texts, task modality), messageboxdialog.cpp (the box as a modal
// dialog of the class "#32770": its template, its buttons, what Esc, Close
// and Help do), messageboxlayout.cpp (where the icon, the text and the
// buttons go).
//
// The box's controls: the icon is a static of the id 20 (SS_ICON, only when
// the style names an icon), the message text a static of the id 0xFFFF, and
// each button has the id it answers with (IDOK .. IDCONTINUE, IDHELP).
#pragma once
#include <windows.h>

#include <string>
#include <vector>

namespace w32 {

constexpr int kMessageBoxIconId = 20;
constexpr int kMessageBoxTextId = 0xFFFF;

// What a box shows and how it answers, as MSGBOXPARAMSW gives it with the
// caption already defaulted.
struct MessageBoxRequest {
    HWND owner = nullptr;
    std::u16string text;
    std::u16string caption;
    UINT style = 0;
    HICON icon = nullptr;  // null: no icon
    DWORD_PTR helpContext = 0;
    MSGBOXCALLBACK helpCallback = nullptr;
};

// The buttons of a style's button set, in the order they are shown (Help
// last, with MB_HELP); none for a set Windows refuses.
std::vector<int> MessageBoxButtons(UINT style);
// A button's text ("OK", "&Yes", ...).
const char16_t* MessageBoxButtonText(int id);

// Runs the box modally; its answer, or 0 with the last error set.
int RunMessageBoxDialog(const MessageBoxRequest& request);

// Whether the window is a message box that is showing (for the scripted
// user: a test answers a box it recognises by its text).
bool IsMessageBox(HWND window);
// The message text of a message box; empty for another window.
std::u16string MessageBoxText(HWND box);
// The style the box was asked for (MB_*); 0 for another window.
UINT MessageBoxStyle(HWND box);

// Where a box's parts go, in client coordinates.
struct MessageBoxLayout {
    SIZE client{};
    RECT icon{};  // empty without an icon
    RECT text{};
    std::vector<RECT> buttons;  // in the order of the button ids given
};

// Lays out a box: `font` is the box's font, `captionWidth` the width its
// caption's text needs, `textFormat` DrawTextW's alignment flags for the
// text (DT_RIGHT or DT_LEFT); `mirrored` puts the icon at the right and the
// buttons in reverse order, as a right-to-left box shows them.
MessageBoxLayout LayOutMessageBox(HDC dc, HFONT font, const std::u16string& text, bool hasIcon,
                                  const std::vector<std::u16string>& buttonTexts, int captionWidth, UINT textFormat,
                                  bool mirrored);

}  // namespace w32
