// Wrappers that the pages keep for their dialogs' controls: attached to a
// control of the dialog by id, they never own the control's window (a
// wrapper used before Attach works on no window). DialogControl is the
// base; TextControl adds a maximum text length and EditControl checks the
// text that was typed.
#pragma once
#include <windows.h>

// Characters (with the terminator) that text and numeric edits read.
constexpr int kEditTextChars = 260;

class DialogControl {
public:
    virtual ~DialogControl() = default;
    // Stores the parent and the id and looks the control up (GetDlgItem).
    virtual HWND Attach(HWND parent, int id);
    virtual void Enable(BOOL on);

    void SetFocus();
    // At most 256 characters with their terminator (GetDlgItemTextW).
    UINT GetText(LPWSTR buffer);
    void SetText(LPCWSTR text);
    void InvalidateRect(const RECT* rect, BOOL erase);

    int Id() const { return id_; }
    HWND Window() const { return window_; }
    HWND Parent() const { return parent_; }

protected:
    UINT ReadText(LPWSTR buffer, int size) const;

    int id_ = -1;
    HWND window_ = nullptr;
    HWND parent_ = nullptr;
};

class TextControl : public DialogControl {
public:
    virtual int Validate() = 0;
    // At most 260 characters with their terminator.
    virtual UINT GetText(LPWSTR buffer);
    // Sets the text only when one is given.
    virtual void SetText(LPCWSTR text);
    void SetMaxLength(int length) { maxLength_ = length; }
    int MaxLength() const { return maxLength_; }

protected:
    int maxLength_ = 0;
};

class EditControl : public TextControl {
public:
    // 1 when the text without its leading and trailing blanks is not empty
    // and no longer than the maximum length; else the control takes the
    // focus and -1.
    int Validate() override;
    // The text (at most 260 characters with the terminator) without its
    // blanks; its length.
    virtual int GetTrimmedText(LPWSTR buffer);
};
