// The base control wrappers (dialogcontrol.h).
#include "ui/ui/dialogcontrol.h"

#include "ui/ui/textchecks.h"

namespace {

// Characters of the buffers the wrappers read into.
constexpr int kControlTextChars = 256;

}  // namespace

HWND DialogControl::Attach(HWND parent, int id) {
    parent_ = parent;
    id_ = id;
    window_ = GetDlgItem(parent, id);
    return window_;
}

void DialogControl::Enable(BOOL on) { EnableWindow(window_, on); }

void DialogControl::SetFocus() { ::SetFocus(window_); }

// The buffer is emptied first, so a failed read, which returns 0, still leaves an empty string.
// `size` counts the terminator.
UINT DialogControl::ReadText(LPWSTR buffer, int size) const {
    buffer[0] = 0;
    return GetDlgItemTextW(parent_, id_, buffer, size);
}

UINT DialogControl::GetText(LPWSTR buffer) { return ReadText(buffer, kControlTextChars); }

void DialogControl::SetText(LPCWSTR text) { SetWindowTextW(window_, text); }

void DialogControl::InvalidateRect(const RECT* rect, BOOL erase) { ::InvalidateRect(window_, rect, erase); }

UINT TextControl::GetText(LPWSTR buffer) { return ReadText(buffer, kEditTextChars); }

void TextControl::SetText(LPCWSTR text) {
    if (text) SetWindowTextW(window_, text);
}

// The text is trimmed into a separate string and copied back, truncated to 260 characters with the
// terminator. The returned length is the trimmed one.
int EditControl::GetTrimmedText(LPWSTR buffer) {
    ReadText(buffer, kEditTextChars);
    const std::u16string trimmed = TrimBlanks(buffer);
    lstrcpynW(buffer, trimmed.c_str(), kEditTextChars);
    return int(trimmed.size());
}

// Text made only of blanks gives length 0 and fails. With the default maximum length of 0, any
// text fails too.
int EditControl::Validate() {
    WCHAR text[kEditTextChars];
    const int length = GetTrimmedText(text);
    if (length > 0 && length <= maxLength_) return 1;
    SetFocus();
    return -1;
}
