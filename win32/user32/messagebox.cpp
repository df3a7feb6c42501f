// MessageBoxW, MessageBoxA, MessageBoxExW and MessageBoxIndirectW.
//
// Each checks the style, makes the request (a null caption is "Error"; the
// icon is the system's for MB_ICONHAND, MB_ICONQUESTION, MB_ICONEXCLAMATION
// and MB_ICONASTERISK, and MSGBOXPARAMSW's hInstance and lpszIcon for
// MB_USERICON) and runs the box (messageboxdialog.cpp), which answers the
// id of the button chosen, or 0 with the last error set.
//
// A button set past MB_CANCELTRYCONTINUE is refused with 0 and
// ERROR_INVALID_MSGBOX_STYLE, as Windows refuses it; another icon value
// shows no icon. The modality: MB_APPLMODAL and MB_SYSTEMMODAL disable the
// owner (the system-modal box is also topmost); MB_TASKMODAL without an
// owner disables every enabled top-level window of the thread while the
// box runs. MB_SERVICE_NOTIFICATION and MB_DEFAULT_DESKTOP_ONLY change
// nothing: the layer has one desktop. The language of MessageBoxExW does
// not change the buttons' texts, which the layer has in English only.
#include <string>
#include <vector>

#include "user32/messagebox.h"

namespace w32 {

namespace {

bool StyleShown(UINT style) { return !MessageBoxButtons(style).empty(); }

HICON IconFor(UINT style, HINSTANCE instance, LPCWSTR name) {
    DWORD error = GetLastError();
    HICON icon = nullptr;
    switch (style & MB_ICONMASK) {
        case MB_ICONHAND: icon = LoadIconW(nullptr, IDI_HAND); break;
        case MB_ICONQUESTION: icon = LoadIconW(nullptr, IDI_QUESTION); break;
        case MB_ICONEXCLAMATION: icon = LoadIconW(nullptr, IDI_EXCLAMATION); break;
        case MB_ICONASTERISK: icon = LoadIconW(nullptr, IDI_ASTERISK); break;
        case MB_USERICON:
            if (name) icon = LoadIconW(instance, name);
            break;
        default: break;
    }
    // A user icon that cannot be found leaves the box without one.
    SetLastError(error);
    return icon;
}

BOOL CALLBACK CollectEnabled(HWND window, LPARAM param) {
    if (IsWindowEnabled(window)) reinterpret_cast<std::vector<HWND>*>(param)->push_back(window);
    return TRUE;
}

// Disables the thread's enabled top-level windows; the windows disabled.
std::vector<HWND> DisableThreadWindows() {
    std::vector<HWND> windows;
    EnumThreadWindows(GetCurrentThreadId(), CollectEnabled, reinterpret_cast<LPARAM>(&windows));
    for (HWND window : windows) EnableWindow(window, FALSE);
    return windows;
}

std::u16string FromAnsi(LPCSTR text) {
    if (!text) return {};
    int length = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    if (length <= 0) return {};
    std::u16string out(size_t(length), u'\0');
    MultiByteToWideChar(CP_ACP, 0, text, -1, out.data(), length);
    out.resize(size_t(length - 1));
    return out;
}

int Show(const MSGBOXPARAMSW& params) {
    const UINT style = params.dwStyle;
    if (!StyleShown(style)) {
        SetLastError(ERROR_INVALID_MSGBOX_STYLE);
        return 0;
    }
    if (params.hwndOwner && !IsWindow(params.hwndOwner)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    MessageBoxRequest request;
    request.owner = params.hwndOwner;
    request.text = params.lpszText ? params.lpszText : u"";
    request.caption = params.lpszCaption ? params.lpszCaption : u"Error";
    request.style = style;
    request.icon = IconFor(style, params.hInstance, params.lpszIcon);
    request.helpContext = params.dwContextHelpId;
    request.helpCallback = params.lpfnMsgBoxCallback;

    std::vector<HWND> disabled;
    if ((style & MB_MODEMASK) == MB_TASKMODAL && !params.hwndOwner) disabled = DisableThreadWindows();
    int answer = RunMessageBoxDialog(request);
    DWORD error = GetLastError();
    for (HWND window : disabled) {
        if (IsWindow(window)) EnableWindow(window, TRUE);
    }
    SetLastError(error);
    return answer;
}

}  // namespace

}  // namespace w32

int WINAPI MessageBoxIndirectW(const MSGBOXPARAMSW* params) {
    if (!params) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return w32::Show(*params);
}

int WINAPI MessageBoxExW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT style, WORD language) {
    MSGBOXPARAMSW params{};
    params.cbSize = sizeof(params);
    params.hwndOwner = owner;
    params.lpszText = text;
    params.lpszCaption = caption;
    params.dwStyle = style;
    params.dwLanguageId = language;
    return w32::Show(params);
}

int WINAPI MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT style) {
    return MessageBoxExW(owner, text, caption, style, 0);
}

int WINAPI MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT style) {
    const std::u16string wideText = w32::FromAnsi(text);
    const std::u16string wideCaption = w32::FromAnsi(caption);
    return MessageBoxExW(owner, text ? wideText.c_str() : nullptr, caption ? wideCaption.c_str() : nullptr, style,
                         0);
}
