// Combo box and list box wrappers (listcontrols.h).
#include "ui/ui/listcontrols.h"

#include <string>

#include "ui/ui/watermarklist.h"

void ComboBoxControl::Reset() { SendMessageW(window_, CB_RESETCONTENT, 0, 0); }

int ComboBoxControl::Insert(int index, LPCWSTR text) {
    return int(SendMessageW(window_, CB_INSERTSTRING, WPARAM(index), reinterpret_cast<LPARAM>(text)));
}

int ComboBoxControl::Delete(int index) { return int(SendMessageW(window_, CB_DELETESTRING, WPARAM(index), 0)); }

// With a start of -1, CB_FINDSTRINGEXACT searches the whole list from its first item and ignores
// case; a null text returns -1 without sending the message.
int ComboBoxControl::FindExact(LPCWSTR text) {
    if (!text) return -1;
    return int(SendMessageW(window_, CB_FINDSTRINGEXACT, WPARAM(-1), reinterpret_cast<LPARAM>(text)));
}

// Only the first matching item is deleted; a second item with the same text stays.
void ComboBoxControl::DeleteByText(LPCWSTR text) {
    const int index = FindExact(text);
    if (index >= 0) Delete(index);
}

int ComboBoxControl::SetItemData(int index, LPARAM data) {
    return int(SendMessageW(window_, CB_SETITEMDATA, WPARAM(index), data));
}

LPARAM ComboBoxControl::GetItemData(int index) { return SendMessageW(window_, CB_GETITEMDATA, WPARAM(index), 0); }

int ComboBoxControl::SetSelection(int index) { return int(SendMessageW(window_, CB_SETCURSEL, WPARAM(index), 0)); }

int ComboBoxControl::GetSelection() { return int(SendMessageW(window_, CB_GETCURSEL, 0, 0)); }

// A linear scan with CB_GETITEMDATA; when several items carry the same data, the lowest index
// wins.
int ComboBoxControl::FindByData(LPARAM data) {
    const int count = int(SendMessageW(window_, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        if (GetItemData(i) == data) return i;
    }
    return -1;
}

// The buffer must hold the item's text and its terminator; CB_GETLBTEXT returns the length without
// the terminator, or CB_ERR for an index outside the list.
int ComboBoxControl::GetItemText(int index, LPWSTR buffer) {
    return int(SendMessageW(window_, CB_GETLBTEXT, WPARAM(index), reinterpret_cast<LPARAM>(buffer)));
}

int ComboBoxControl::GetSelectedText(LPWSTR buffer) {
    const int index = GetSelection();
    if (index < 0) return -1;
    return GetItemText(index, buffer);
}

// Unlike FindExact, the comparison is case-sensitive. Each item's length is read first and the
// buffer gets one more unit for the terminator, then it is cut back to that length so the NUL
// takes no part in the comparison. An item whose length comes back negative is skipped.
int ComboBoxControl::FindByText(LPCWSTR text) {
    const int count = int(SendMessageW(window_, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        const int length = int(SendMessageW(window_, CB_GETLBTEXTLEN, WPARAM(i), 0));
        if (length < 0) continue;
        std::u16string item(size_t(length) + 1, u'\0');
        GetItemText(i, item.data());
        item.resize(size_t(length));
        if (item == text) return i;
    }
    return -1;
}

void ComboBoxControl::LimitText(int length) { SendMessageW(window_, CB_LIMITTEXT, WPARAM(length), 0); }

void ComboBoxControl::SetEditSelection(int start, int end) {
    SendMessageW(window_, CB_SETEDITSEL, 0, MAKELPARAM(start, end));
}

int ListBoxControl::Insert(int index, LPCWSTR text) {
    return int(SendMessageW(window_, LB_INSERTSTRING, WPARAM(index), reinterpret_cast<LPARAM>(text)));
}

int ListBoxControl::SetItemData(int index, LPARAM data) {
    return int(SendMessageW(window_, LB_SETITEMDATA, WPARAM(index), data));
}

void ListBoxControl::Reset() { SendMessageW(window_, LB_RESETCONTENT, 0, 0); }

int ListBoxControl::SetSelection(int index) { return int(SendMessageW(window_, LB_SETCURSEL, WPARAM(index), 0)); }

int ListBoxControl::Delete(int index) { return int(SendMessageW(window_, LB_DELETESTRING, WPARAM(index), 0)); }

int ListBoxControl::GetSelection() { return int(SendMessageW(window_, LB_GETCURSEL, 0, 0)); }

// Reads the selected item's text the same way FindByText does, then returns the index field of the
// first stored record with exactly that name, not the item's position in the list.
int ListBoxControl::GetSelectedWatermarkIndex() {
    const int selected = GetSelection();
    if (selected < 0) return -1;
    const int length = int(SendMessageW(window_, LB_GETTEXTLEN, WPARAM(selected), 0));
    if (length < 0) return -1;
    std::u16string name(size_t(length) + 1, u'\0');
    SendMessageW(window_, LB_GETTEXT, WPARAM(selected), reinterpret_cast<LPARAM>(name.data()));
    name.resize(size_t(length));
    INT count = 0;
    auto records = LoadWatermarkList(&count);
    // A null record list counts as no match.
    for (INT i = 0; records && i < count; ++i) {
        if (name == records[i].name) return records[i].index;
    }
    return -1;
}
