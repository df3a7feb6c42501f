// Note tooltips (tooltip.h).
#include "ui/ui/tooltip.h"

#include <commctrl.h>

#include "ui/ui/resstrings.h"

HWND CreateToolTip(HWND dialog, int controlId) {
    INITCOMMONCONTROLSEX init{sizeof(init), 0xFF};
    // The common control classes are registered before TOOLTIPS_CLASSW is used to make the window.
    InitCommonControlsEx(&init);
    HWND control = GetDlgItem(dialog, controlId);
    HWND tip = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, dialog, nullptr,
                               WindowLanguageDll(dialog), nullptr);
    if (!tip) return nullptr;
    // The window is made with WS_EX_TOPMOST, then taken out of the topmost band without being
    // moved, sized or activated.
    SetWindowPos(tip, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof(tool);
    tool.hwnd = dialog;
    // With TTF_IDISHWND the tool is the control's own window, held in uId. TTF_SUBCLASS lets the
    // tooltip watch the control's mouse messages itself.
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.uId = reinterpret_cast<UINT_PTR>(control);
    tool.lpszText = LPSTR_TEXTCALLBACKW;
    SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    SendMessageW(tip, TTM_SETMAXTIPWIDTH, 0, kNoteTipWidth);
    SendMessageW(tip, TTM_SETTIPBKCOLOR, kNoteTipColor, 0);
    return tip;
}

void RefreshNoteTooltip(HWND dialog, HWND tooltip, UINT, int noteId) {
    HWND note = GetDlgItem(dialog, noteId);
    if (!note || !IsWindowEnabled(note)) return;
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof(tool);
    tool.hwnd = dialog;
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.uId = reinterpret_cast<UINT_PTR>(note);
    GetWindowRect(note, &tool.rect);
    // GetWindowRect gives screen coordinates; mapping both corners puts the rectangle in the
    // dialog's client coordinates.
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&tool.rect), 2);
    tool.hinst = WindowLanguageDll(dialog);
    tool.lpszText = LPSTR_TEXTCALLBACKW;
    SendMessageW(tooltip, TTM_ACTIVATE, FALSE, 0);
    // The tooltip finds the tool by hwnd and uId, so the note must be the control this tooltip was
    // made for.
    SendMessageW(tooltip, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
    SendMessageW(tooltip, TTM_ACTIVATE, TRUE, 0);
}
