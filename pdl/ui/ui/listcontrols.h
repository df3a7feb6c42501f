// Wrappers of a dialog's combo boxes and list boxes.
#pragma once
#include "ui/ui/dialogcontrol.h"

class ComboBoxControl : public DialogControl {
public:
    void Reset();
    int Insert(int index, LPCWSTR text);
    int Delete(int index);
    // CB_FINDSTRINGEXACT from the start; -1 without a text.
    int FindExact(LPCWSTR text);
    // Deletes the item of this text when there is one.
    void DeleteByText(LPCWSTR text);
    int SetItemData(int index, LPARAM data);
    LPARAM GetItemData(int index);
    int SetSelection(int index);
    int GetSelection();
    // The first item whose data is this, else -1.
    int FindByData(LPARAM data);
    // The selected item's text (the buffer holds it); -1 without a selection.
    int GetSelectedText(LPWSTR buffer);
    // The first item whose text equals this one, else -1.
    int FindByText(LPCWSTR text);
    int GetItemText(int index, LPWSTR buffer);
    void LimitText(int length);
    void SetEditSelection(int start, int end);
};

class ListBoxControl : public DialogControl {
public:
    int Insert(int index, LPCWSTR text);
    int SetItemData(int index, LPARAM data);
    void Reset();
    int SetSelection(int index);
    int Delete(int index);
    int GetSelection();
    // The stored watermark list's index of the record named as the selected
    // item; -1 when nothing is selected or no record has that name.
    int GetSelectedWatermarkIndex();
};
