// The up-down control's buddy: the window beside it (usually an edit) that
// shows its position.
//
// UDM_SETBUDDY (and UDS_AUTOBUDDY, with the window before the control in
// the z-order, when the control is made) takes a buddy; a handle that is no
// window is taken as none. With UDS_ALIGNRIGHT (UDS_ALIGNLEFT) the control
// moves to the buddy's right (left) edge, as high as the buddy, and the
// buddy narrows by the control's width so that both fill the buddy's old
// rectangle. With UDS_ARROWKEYS the buddy's Up and Down keys press the
// arrows: its window procedure is replaced by one that takes those keys
// and hands every other message on, and is given back when the buddy
// changes or the control goes. Several up-downs may share a buddy: its
// keys press the arrows of the one that took it last (of the one before,
// once that one is gone or while it is disabled), and the procedure is
// given back only when the last of them lets the buddy go. A buddy
// destroyed first leaves each up-down that took its keys without a buddy.
//
// With UDS_SETBUDDYINT the buddy's text follows the position (WM_SETTEXT,
// so an edit tells its parent EN_CHANGE): in base 10 with the locale's
// thousands separator every three digits unless UDS_NOTHOUSANDS, in base 16
// as "0x" and at least four upper-case digits. Reading the text back
// (UDM_GETPOS) takes blanks around the number, a sign and the separators in
// base 10, and an optional "0x" in base 16. Without UDS_SETBUDDYINT the
// buddy is never touched: its owner steps it from UDN_DELTAPOS.
#include <commctrl.h>

#include <algorithm>
#include <new>
#include <string>
#include <vector>

#include "comctl32/updown.h"
#include "user32/control.h"

namespace w32 {

namespace {

// What the buddy's procedure, once replaced, keeps: the procedure it hands
// every other message on to, and the up-downs with UDS_ARROWKEYS that take
// the buddy's arrow keys, the one that took the buddy last at the end.
struct BuddyWatch {
    WNDPROC old = nullptr;
    std::vector<HWND> upDowns;
};

constexpr const char16_t* kWatchProperty = u"UpDownBuddyWatch";

BuddyWatch* WatchOf(HWND buddy) { return static_cast<BuddyWatch*>(GetPropW(buddy, kWatchProperty)); }

std::u16string ThousandsSeparator() {
    WCHAR text[8] = {};
    if (GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_STHOUSAND, text, 8) <= 1) return u",";
    return text;
}

std::u16string Format(int value, int base, bool thousands) {
    if (base == 16) {
        std::u16string digits;
        for (unsigned v = unsigned(value); v; v >>= 4) digits.insert(digits.begin(), u"0123456789ABCDEF"[v & 15]);
        if (digits.size() < 4) digits.insert(0, 4 - digits.size(), u'0');
        return u"0x" + digits;
    }
    const long long magnitude = value < 0 ? -(long long)value : value;
    std::u16string digits;
    for (long long v = magnitude; digits.empty() || v; v /= 10) digits.insert(digits.begin(), char16_t(u'0' + v % 10));
    if (thousands) {
        const std::u16string separator = ThousandsSeparator();
        for (int at = int(digits.size()) - 3; at > 0; at -= 3) digits.insert(size_t(at), separator);
    }
    return value < 0 ? u"-" + digits : digits;
}

bool Blank(char16_t c) { return c == u' ' || c == u'\t'; }

// The number of the text in the base; false for anything else.
bool Parse(std::u16string text, int base, long long& value) {
    while (!text.empty() && Blank(text.back())) text.pop_back();
    size_t at = 0;
    while (at < text.size() && Blank(text[at])) ++at;
    bool negative = false;
    if (base == 16) {
        if (text.size() - at >= 2 && text[at] == u'0' && (text[at + 1] == u'x' || text[at + 1] == u'X')) at += 2;
    } else if (at < text.size() && (text[at] == u'-' || text[at] == u'+')) {
        negative = text[at++] == u'-';
    }
    const std::u16string separator = ThousandsSeparator();
    bool digits = false;
    unsigned long long number = 0;
    while (at < text.size()) {
        if (base == 10 && !separator.empty() && text.compare(at, separator.size(), separator) == 0 && digits) {
            at += separator.size();
            continue;
        }
        const char16_t c = text[at];
        int digit = -1;
        if (c >= u'0' && c <= u'9') digit = c - u'0';
        else if (base == 16 && c >= u'a' && c <= u'f') digit = c - u'a' + 10;
        else if (base == 16 && c >= u'A' && c <= u'F') digit = c - u'A' + 10;
        if (digit < 0) return false;
        number = number * unsigned(base) + unsigned(digit);
        if (number > 0xFFFFFFFFull) return false;
        digits = true;
        ++at;
    }
    if (!digits) return false;
    // Base 16 shows a negative position as its 32-bit pattern.
    value = base == 16 ? (long long)int(unsigned(number)) : (negative ? -(long long)number : (long long)number);
    return true;
}

LRESULT CALLBACK BuddyProc(HWND buddy, UINT message, WPARAM wParam, LPARAM lParam) {
    BuddyWatch* watch = WatchOf(buddy);
    if (!watch) return DefWindowProcW(buddy, message, wParam, lParam);
    const WNDPROC old = watch->old;
    if (message == WM_KEYDOWN && (wParam == VK_UP || wParam == VK_DOWN)) {
        // The up-down that took the buddy last steps; a disabled one leaves
        // the key to the one before it, as a chain of procedures would.
        for (auto it = watch->upDowns.rbegin(); it != watch->upDowns.rend(); ++it) {
            const HWND upDown = *it;
            if (!IsWindow(upDown) || !IsWindowEnabled(upDown)) continue;
            if (UpDownRecord* r = ControlRecord<UpDownRecord>(upDown)) {
                // The step may destroy the buddy, and the watch with it.
                UpDownStep(upDown, wParam == VK_UP, r->accel.empty() ? 1 : r->accel[0].nInc);
                return 0;
            }
        }
    }
    if (message == WM_NCDESTROY) {
        if (reinterpret_cast<WNDPROC>(GetWindowLongPtrW(buddy, GWLP_WNDPROC)) == &BuddyProc)
            SetWindowLongPtrW(buddy, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(old));
        RemovePropW(buddy, kWatchProperty);
        // Every up-down watching it is left without a buddy.
        for (HWND upDown : watch->upDowns) {
            UpDownRecord* r = IsWindow(upDown) ? ControlRecord<UpDownRecord>(upDown) : nullptr;
            if (r && r->buddy == buddy) r->buddy = nullptr;
        }
        delete watch;
    }
    return CallWindowProcW(old, buddy, message, wParam, lParam);
}

// Puts the up-down last among those that take the buddy's arrow keys,
// replacing the buddy's procedure when it is the first.
void WatchArrowKeys(HWND upDown, HWND buddy) {
    BuddyWatch* watch = WatchOf(buddy);
    if (!watch) {
        auto old = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(buddy, GWLP_WNDPROC));
        if (!old) return;
        watch = new (std::nothrow) BuddyWatch;
        if (!watch) return;
        watch->old = old;
        if (!SetPropW(buddy, kWatchProperty, watch)) {
            delete watch;
            return;
        }
        SetWindowLongPtrW(buddy, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&BuddyProc));
    }
    auto& upDowns = watch->upDowns;
    upDowns.erase(std::remove(upDowns.begin(), upDowns.end(), upDown), upDowns.end());
    try {
        upDowns.push_back(upDown);
    } catch (const std::bad_alloc&) {
    }
}

// Takes the up-down out of those the buddy's keys go to; the last one out
// gives the buddy its procedure back, unless a procedure was put over ours
// later: ours then stays in the chain and keeps handing on.
void StopWatching(HWND upDown, HWND buddy) {
    if (!IsWindow(buddy)) return;
    BuddyWatch* watch = WatchOf(buddy);
    if (!watch) return;
    auto& upDowns = watch->upDowns;
    upDowns.erase(std::remove_if(upDowns.begin(), upDowns.end(),
                                 [&](HWND other) { return other == upDown || !IsWindow(other); }),
                  upDowns.end());
    if (!upDowns.empty()) return;
    if (reinterpret_cast<WNDPROC>(GetWindowLongPtrW(buddy, GWLP_WNDPROC)) != &BuddyProc) return;
    SetWindowLongPtrW(buddy, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(watch->old));
    RemovePropW(buddy, kWatchProperty);
    delete watch;
}

// The window's rectangle in the client coordinates of `parent`.
RECT RectIn(HWND hwnd, HWND parent) {
    RECT r{};
    GetWindowRect(hwnd, &r);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

void AlignBeside(HWND upDown, HWND buddy) {
    const DWORD style = ControlStyle(upDown);
    if (!(style & (UDS_ALIGNLEFT | UDS_ALIGNRIGHT))) return;
    const RECT own = RectIn(upDown, GetParent(upDown));
    const RECT place = RectIn(buddy, GetParent(upDown));    // where the control goes
    const RECT buddyRect = RectIn(buddy, GetParent(buddy));  // where the buddy is
    const int width = own.right - own.left;
    const int height = place.bottom - place.top;
    const int buddyWidth = std::max(0, int(buddyRect.right - buddyRect.left) - width);
    const UINT flags = SWP_NOZORDER | SWP_NOACTIVATE;
    if (style & UDS_ALIGNLEFT) {
        SetWindowPos(upDown, nullptr, place.left, place.top, width, height, flags);
        SetWindowPos(buddy, nullptr, buddyRect.right - buddyWidth, buddyRect.top, buddyWidth, height, flags);
    } else {
        SetWindowPos(buddy, nullptr, buddyRect.left, buddyRect.top, buddyWidth, height, flags);
        SetWindowPos(upDown, nullptr, place.right - width, place.top, width, height, flags);
    }
}

}  // namespace

void SetUpDownBuddy(HWND upDown, UpDownRecord& record, HWND buddy) {
    if (buddy && !IsWindow(buddy)) buddy = nullptr;
    if (record.buddy) StopWatching(upDown, record.buddy);
    record.buddy = buddy;
    if (!buddy) return;
    AlignBeside(upDown, buddy);
    if (ControlStyle(upDown) & UDS_ARROWKEYS) WatchArrowKeys(upDown, buddy);
}

void ShowPositionInBuddy(HWND upDown, const UpDownRecord& record) {
    if (!record.buddy || !IsWindow(record.buddy)) return;
    const std::u16string text = Format(record.pos, record.base, !(ControlStyle(upDown) & UDS_NOTHOUSANDS));
    SetWindowTextW(record.buddy, text.c_str());
}

bool ReadPositionFromBuddy(const UpDownRecord& record, int& value) {
    if (!record.buddy || !IsWindow(record.buddy)) return false;
    const int length = GetWindowTextLengthW(record.buddy);
    std::u16string text(size_t(std::max(length, 0)) + 1, u'\0');
    text.resize(size_t(GetWindowTextW(record.buddy, text.data(), int(text.size()))));
    long long number = 0;
    if (!Parse(text, record.base, number)) return false;
    if (number < std::min(record.min, record.max) || number > std::max(record.min, record.max)) return false;
    value = int(number);
    return true;
}

}  // namespace w32
