// Edits that must only hold a valid number in range, in the decimal
// separator of the user-interface language ("," while the language uses
// the decimal comma, and "." is then refused): a decimal edit, the paper
// size edit, and an integer edit. Validate runs when the edit is left,
// ValidateInput on every change of its text.
#pragma once
#include <string>

#include "ui/ui/dialogcontrol.h"
#include "ui/ui/objectbase.h"
#include "ui/ui/resdll.h"

class FloatRange : public ObjectBase {
public:
    FloatRange() = default;
    FloatRange(float minimum, float maximum) : maximum(maximum), minimum(minimum) {}
    bool Contains(float x) const { return minimum <= x && x <= maximum; }

    float maximum = 0;
    float minimum = 0;
};

class NumEdit : public DialogControl {
public:
    virtual int Validate() { return 1; }
    virtual int OnKillFocus() { return 1; }

    void Undo();
    void SetSel(int start, int end);
    bool InRange(float x) const { return range_.Contains(x); }
    void SetRange(const FloatRange& range) { range_ = range; }
    const FloatRange& Range() const { return range_; }
    void SetDecimals(int decimals) { decimals_ = decimals; }
    int Decimals() const { return decimals_; }
    void SetMaxLength(int length) { maxLength_ = length; }

protected:
    // The edit's text, at most 260 characters with the terminator.
    std::u16string CurrentText() const;
    // Puts back the previous accepted text (or undoes the last change when
    // there is none).
    void RestorePrevious();
    // Gives the edit the focus and selects its whole text.
    void FocusAndSelectAll();

    FloatRange range_;
    int maxLength_ = 259;
    int decimals_ = 2;
    std::u16string previous_;
    bool hasPrevious_ = false;
};

class FloatEdit : public NumEdit {
public:
    // The separator is the language's unless given.
    explicit FloatEdit(bool decimalComma = IsDecimalCommaLanguage() != FALSE) : decimalComma_(decimalComma) {}
    // 1 and the number (and 0.00001, so that a value shown with its
    // decimals is never read just below them) from the trimmed text; -1,
    // and the edit focused, for a text that is not a decimal number of at
    // most the allowed decimals.
    int GetValue(float& value);
    // The number with the allowed decimals.
    void SetValue(float value);
    // 1 in range; out of range the nearer end is written and 0; a text of
    // too many decimals, or none that is a number, gives -1.
    int Validate() override;
    int ValidateInput();

protected:
    enum class Reading { Value, TooManyDecimals, Bad };
    Reading Read(float& value) const;

    bool decimalComma_;
};

class PaperSizeEdit : public FloatEdit {
public:
    using FloatEdit::FloatEdit;
    // As FloatEdit's, but a value put into range counts as accepted (1) and
    // an empty edit is undone (1).
    int Validate() override;
};

class IntEdit : public NumEdit {
public:
    explicit IntEdit(bool isSigned = false) : signed_(isSigned) {}
    int GetValue(int& value);
    void SetValue(int value);
    int Validate() override;
    int ValidateInput();

private:
    bool signed_;
};
