// The custom paper size dialog (custompaperdialog.h).
#include "ui/ui/pages/custompaperdialog.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "pcl6/intrface/util.h"
#include "ui/res/uires.h"
#include "ui/ui/custompapersize.h"
#include "ui/ui/pages/basicpagetext.h"
#include "ui/ui/papertable.h"
#include "ui/ui/resdll.h"
#include "ui/ui/resstrings.h"
#include "ui/ui/textchecks.h"
#include "ui/ui/uimessage.h"
#include "ui/ui/uimessagebox.h"
#include "ui/ui/unitvalue.h"

namespace {

// The longest name kept, and the longest the name box takes while typing.
constexpr size_t kNameChars = 24;
// Caps only what the user types into the name box; text put there by SetNameText is not held to
// it, which is why OnSave still checks names against kNameChars.
constexpr int kNameTyping = 16;
// The character limit of each size edit, applied by EM_LIMITTEXT in Initialise and by SetMaxLength
// on each unit change.
constexpr int kSizeChars = 6;
// Floor, in pixels, for the width FillNames gives the name list when it drops down.
constexpr int kMinDroppedWidth = 180;
// Standard paper names from the language DLL are cut to this length before OnNameTyped compares
// them with the typed name.
constexpr size_t kStandardNameChars = 40;

// The sizes the dialog takes, by unit, with a margin for float steps.
struct UnitRanges {
    // Each range is widened by 0.0001 so an edge value still passes after float rounding.
    FloatRange width, height;
    // decimals is the number of digits after the point that the edits show; unitLabel is the
    // unit's name, and rangeText is a wsprintf format that receives that name.
    int decimals;
    UINT unitLabel, rangeText;
};
// Millimetres take widths from 75 to 216 and heights from 148 to 356, with one decimal.
const UnitRanges kMillimetres{{74.9999f, 216.0001f}, {147.9999f, 356.0001f}, 1, IDS_CUSTOM_UNIT_MILLIMETRES,
                              IDS_CUSTOM_RANGE_MILLIMETRES};
// Inches take widths from 2.95 to 8.5 and heights from 5.83 to 14, with two decimals.
const UnitRanges kInches{{2.9499f, 8.5001f}, {5.8299f, 14.0001f}, 2, IDS_CUSTOM_UNIT_INCHES, IDS_CUSTOM_RANGE_INCHES};
// Any unit other than UNIT_INCHES is treated as millimetres.
const UnitRanges& RangesOf(INT32 unit) { return unit == UNIT_INCHES ? kInches : kMillimetres; }

// Control and string id pairs for SetTexts; the caption is passed to SetControlTexts separately.
constexpr ControlText kTexts[] = {
    {IDOK, IDS_CUSTOM_OK},
    {IDCANCEL, IDS_CUSTOM_CANCEL},
    {IDC_CUSTOM_HELP, IDS_CUSTOM_HELP},
    {IDC_CUSTOM_NAME_LABEL, IDS_CUSTOM_NAME_LABEL},
    {IDC_CUSTOM_SIZE_GROUP, IDS_CUSTOM_SIZE_GROUP},
    {IDC_CUSTOM_MILLIMETRES, IDS_CUSTOM_MILLIMETRES},
    {IDC_CUSTOM_INCHES, IDS_CUSTOM_INCHES},
    {IDC_CUSTOM_RESET, IDS_BASIC_RESTORE},
    {IDC_CUSTOM_SAVE, IDS_CUSTOM_SAVE},
    {IDC_CUSTOM_DELETE, IDS_CUSTOM_DELETE},
};

// The help topic of the Help button.
constexpr DWORD kDialogHelpTopic = 5100;

// The help file's topic for a control under F1: each control that sets the
// size, its unit or the saved sizes opens the dialog's topic.
struct HelpTopic {
    int control;
    DWORD topic;
};
// Controls missing from this table get no help under F1, because OnHelp finds no match for them.
constexpr HelpTopic kHelpTopics[] = {
    {IDC_CUSTOM_NAME, kDialogHelpTopic},   {IDC_CUSTOM_WIDTH, kDialogHelpTopic},
    {IDC_CUSTOM_HEIGHT, kDialogHelpTopic}, {IDC_CUSTOM_MILLIMETRES, kDialogHelpTopic},
    {IDC_CUSTOM_INCHES, kDialogHelpTopic}, {IDC_CUSTOM_SAVE, kDialogHelpTopic},
    {IDC_CUSTOM_DELETE, kDialogHelpTopic}, {IDC_CUSTOM_RESET, kDialogHelpTopic},
};
// A4, the size a store without sizes starts from, in millimetres.
constexpr double kStartWidth = 210.0, kStartHeight = 297.0;

// Save and Delete compare names with their surrounding blanks removed by TrimBlanks.
std::u16string Trimmed(const std::u16string& text) { return TrimBlanks(text); }

double DotsIn(double dots, INT32 unit) {
    // Converts dots into the shown unit. For example, 2 × CUSTOM_PAPER_DOTS_PER_INCH dots shows as
    // 2 inches or 50.8 mm.
    return unit == UNIT_INCHES ? dots / CUSTOM_PAPER_DOTS_PER_INCH : dots * 25.4 / CUSTOM_PAPER_DOTS_PER_INCH;
}

// OnDelete falls back to this paper when the document's size is deleted and no saved sizes remain.
short CountryPaper() { return IsA4Country() ? DMPAPER_A4 : DMPAPER_LETTER; }

}  // namespace

CustomPaperDialogState& CustomPaperDialogState::Instance() {
    // The state lives in the customPaper entry of the page table's current slot, not in the dialog
    // window.
    return SlotState<CustomPaperDialogState>(ThreadPageTable::Instance().CurrentSlot().customPaper);
}

INT_PTR CALLBACK CustomPaperDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // The context must be in kContextWindowWord before Handle runs, because Handle reads it back
    // through UiContextOfPage on every message, this one included.
    if (message == WM_INITDIALOG) SetWindowLongPtrW(dialog, kContextWindowWord, LONG_PTR(lParam));
    return CustomPaperDialogState::Instance().Handle(dialog, message, wParam, lParam);
}

INT_PTR CustomPaperDialogState::Handle(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    UiContext* context = UiContextOfPage(dialog);
    // Without a context that has both DEVMODE parts, no message is handled, and the dialog ends at
    // once with 0, the same result as Cancel.
    if (!context || !context->pub || !context->priv) {
        if (message == WM_INITDIALOG) EndDialog(dialog, 0);
        return 0;
    }
    switch (message) {
        case WM_INITDIALOG:
            if (!Initialise(dialog, context)) EndDialog(dialog, 0);
            return TRUE;
        case WM_COMMAND:
            OnCommand(context, LOWORD(wParam), HIWORD(wParam));
            return TRUE;
        case WM_NOTIFY: {
            auto* header = reinterpret_cast<NMHDR*>(lParam);
            // Only spin steps are handled; OnSpin moves the value itself and commits it.
            if (header && header->code == UDN_DELTAPOS) OnSpin(context, reinterpret_cast<const NMUPDOWN*>(header));
            return TRUE;
        }
        case WM_HELP:
            OnHelp(context, reinterpret_cast<const HELPINFO*>(lParam));
            return TRUE;
        case WM_DESTROY:
            // Cleared so that no handle to the destroyed window stays in this thread's state.
            dialog_ = nullptr;
            return 0;
        default:
            return FALSE;
    }
}

void CustomPaperDialogState::OnHelp(UiContext* context, const HELPINFO* help) {
    if (!help || help->iContextType != HELPINFO_WINDOW) return;
    // F1 in the name combo's edit is help on the combo.
    int control = help->iCtrlId;
    HWND item = static_cast<HWND>(help->hItemHandle);
    if (item && IsWindow(item)) {
        HWND parent = GetParent(item);
        // The parent's id is used only for a grandchild of the dialog, such as the combo's edit,
        // so direct children keep their own id.
        if (parent && parent != dialog_ && GetParent(parent) == dialog_) control = GetDlgCtrlID(parent);
    }
    // There is no break, but each control appears only once in kHelpTopics, so at most one topic
    // opens.
    for (const HelpTopic& topic : kHelpTopics) {
        if (topic.control == control) ShowHelpTopic(dialog_, topic.topic, context->driverName);
    }
}

void CustomPaperDialogState::SetTexts(UiContext* context) {
    HMODULE dll = context->languageDll;
    SetControlTexts(dialog_, dll, IDS_CUSTOM_CAPTION, kTexts);
    // Both size labels share one string; an empty string leaves the template's text in place.
    for (int id : {IDC_CUSTOM_WIDTH_LABEL, IDC_CUSTOM_HEIGHT_LABEL}) {
        const std::u16string text = LoadUiText(dll, IDS_CUSTOM_SIZE_LABEL);
        if (!text.empty()) SetDlgItemTextW(dialog_, id, text.c_str());
    }
}

bool CustomPaperDialogState::Initialise(HWND dialog, UiContext* context) {
    // The order matters. The store file must exist before anything is read, the document's paper
    // is saved before any change so OnCancel can restore it, and SetUnit runs before ShowSize
    // because ShowSize converts into unit_ and checks the ranges that SetUnit sets.
    dialog_ = dialog;
    deleted_ = false;
    SetTexts(context);
    SendDlgItemMessageW(dialog, IDC_CUSTOM_WIDTH, EM_LIMITTEXT, kSizeChars, 0);
    SendDlgItemMessageW(dialog, IDC_CUSTOM_HEIGHT, EM_LIMITTEXT, kSizeChars, 0);
    CustomSizeStore store;
    // On failure the caller ends the dialog with 0 and the document is left untouched.
    if (!store.EnsureFile()) {
        UiMessageBox(dialog, u"Initialize paper error.", u"Paper", MB_OK | MB_ICONERROR);
        return false;
    }
    DEVMODEW* pub = context->pub;
    savedPaper_ = pub->dmPaperSize;
    savedWidth_ = pub->dmPaperWidth;
    savedLength_ = pub->dmPaperLength;
    // Fresh edits are assigned before attaching, so no range or value from an earlier dialog on
    // this thread carries over.
    width_ = PaperSizeEdit();
    height_ = PaperSizeEdit();
    width_.Attach(dialog, IDC_CUSTOM_WIDTH);
    height_.Attach(dialog, IDC_CUSTOM_HEIGHT);
    widthSpin_.Attach(dialog, IDC_CUSTOM_WIDTH_SPIN);
    heightSpin_.Attach(dialog, IDC_CUSTOM_HEIGHT_SPIN);
    names_.Attach(dialog, IDC_CUSTOM_NAME);
    names_.LimitText(kNameTyping);
    save_.Attach(dialog, IDC_CUSTOM_SAVE);
    delete_.Attach(dialog, IDC_CUSTOM_DELETE);

    sizes_.clear();
    store.LoadSizes(&sizes_);
    // Starts from the country's unit. A saved size whose code is the document's paper overrides
    // it, the last match winning, and any stored unit other than millimetres counts as inches.
    INT32 unit = IsA4Country() ? UNIT_MILLIMETRES : UNIT_INCHES;
    for (const SavedCustomSize& size : sizes_) {
        if (size.record.paperCode == pub->dmPaperSize) unit = size.record.unit == UNIT_MILLIMETRES ? UNIT_MILLIMETRES
                                                                                                  : UNIT_INCHES;
    }
    SetUnit(context, unit);
    FillNames();
    // Delete starts enabled and Save disabled; typing a new name is what enables Save.
    delete_.Enable(TRUE);
    save_.Enable(FALSE);
    LoadCurrent(context);
    ShowSize();
    return true;
}

void CustomPaperDialogState::SetUnit(UiContext* context, INT32 unit) {
    // Changes only the display: ranges, decimals and limits, spin buddies, the radio mark and the
    // unit and range texts. current_ stays in dots, so callers follow with ShowSize to show the
    // size in the new unit.
    unit_ = unit;
    const UnitRanges& ranges = RangesOf(unit);
    width_.SetRange(ranges.width);
    height_.SetRange(ranges.height);
    width_.SetDecimals(ranges.decimals);
    height_.SetDecimals(ranges.decimals);
    width_.SetMaxLength(kSizeChars);
    height_.SetMaxLength(kSizeChars);
    widthSpin_.SetBuddy(&width_);
    heightSpin_.SetBuddy(&height_);
    CheckRadioButton(dialog_, IDC_CUSTOM_MILLIMETRES, IDC_CUSTOM_INCHES,
                     unit == UNIT_INCHES ? IDC_CUSTOM_INCHES : IDC_CUSTOM_MILLIMETRES);
    HMODULE dll = context->languageDll;
    const std::u16string unitName = LoadUiText(dll, ranges.unitLabel);
    SetDlgItemTextW(dialog_, IDC_CUSTOM_UNIT, unitName.c_str());
    WCHAR range[256] = {};
    // The range format takes the unit name as its string argument.
    wsprintfW(range, LoadUiText(dll, ranges.rangeText).c_str(), unitName.c_str());
    SetDlgItemTextW(dialog_, IDC_CUSTOM_RANGE, range);
}

void CustomPaperDialogState::FillNames() {
    // Items keep the saved order, and each item's data is its paper code, so selection and
    // FindByData work by code rather than by text.
    names_.Reset();
    HDC dc = GetDC(names_.Window());
    int widest = 0;
    for (const SavedCustomSize& size : sizes_) {
        const int index = names_.Insert(-1, size.name);
        names_.SetItemData(index, size.record.paperCode);
        SIZE extent{};
        if (dc && GetTextExtentPoint32W(dc, size.name, lstrlenW(size.name), &extent)) widest = std::max<int>(widest, extent.cx);
    }
    if (dc) ReleaseDC(names_.Window(), dc);
    // The list's width is the widest name less 30 pixels, but never below kMinDroppedWidth. For
    // example, a widest name of 250 gives 220, while 150 gives 180.
    SendMessageW(names_.Window(), CB_SETDROPPEDWIDTH, std::max(widest - 30, kMinDroppedWidth), 0);
}

void CustomPaperDialogState::LoadCurrent(UiContext* context) {
    // Takes the last saved size with the document's paper code, otherwise the first saved size. It
    // never writes the document.
    const SavedCustomSize* found = nullptr;
    for (const SavedCustomSize& size : sizes_)
        if (size.record.paperCode == context->pub->dmPaperSize) found = &size;
    if (!found && !sizes_.empty()) found = &sizes_.front();
    if (found) {
        current_ = found->record;
        SetNameText(found->name);
        names_.SetSelection(names_.FindByData(current_.paperCode));
        return;
    }
    // With no saved sizes, it starts an untitled A4 record under CUSTOM_PAPER_FIRST in the current
    // unit, keeping both the rounded and the exact dots.
    current_ = CustomPaperRecord{};
    const double width = CustomPaperDots(kStartWidth, UNIT_MILLIMETRES);
    const double height = CustomPaperDots(kStartHeight, UNIT_MILLIMETRES);
    current_.width = RoundCustomPaperDots(width);
    current_.height = RoundCustomPaperDots(height);
    current_.exactWidth = FLOAT(width);
    current_.exactHeight = FLOAT(height);
    current_.paperCode = CUSTOM_PAPER_FIRST;
    current_.unit = unit_;
    SetNameText(UntitledName(context));
}

void CustomPaperDialogState::ShowSize() {
    // Exact float dots are used when they are positive; otherwise the rounded dots are used.
    const double width = DotsIn(current_.exactWidth > 0 ? current_.exactWidth : current_.width, unit_);
    double height = DotsIn(current_.exactHeight > 0 ? current_.exactHeight : current_.height, unit_);
    // An inch height that would show above 14 shows as 14.00.
    if (unit_ == UNIT_INCHES && height > 14.0) height = 14.0;
    width_.SetValue(float(width));
    height_.SetValue(float(height));
    // A size below the unit's smallest (the smallest inch width shown in
    // millimetres) shows that smallest, in the focused edit with the caret
    // after it, and is taken when the user leaves the edit.
    const std::pair<PaperSizeEdit*, double> shown[] = {{&width_, width}, {&height_, height}};
    for (const auto& [edit, value] : shown) {
        const float minimum = edit->Range().minimum;
        // With 0.0001 of tolerance, a value at the minimum passes. A width of 2.9 inches is shown
        // as 2.9499 instead, while current_ keeps its old size until OnSizeKillFocus reads the
        // edit.
        if (value + 0.0001 >= minimum) continue;
        edit->SetValue(minimum);
        SetFocus(edit->Window());
        SendMessageW(edit->Window(), EM_SETSEL, 999, -1);
    }
}

std::u16string CustomPaperDialogState::NameText() const {
    WCHAR text[kEditTextChars] = {};
    // Reads at most kEditTextChars - 1 characters of the combo's text.
    GetWindowTextW(names_.Window(), text, kEditTextChars);
    return text;
}

void CustomPaperDialogState::SetNameText(const std::u16string& name) { SetWindowTextW(names_.Window(), name.c_str()); }

void CustomPaperDialogState::UseRecord(UiContext* context, const CustomPaperRecord& record) {
    DEVMODEW* pub = context->pub;
    // Writes the record into the document: its code, and its width and length in tenths taken from
    // exact dots when these are positive, then marks all three fields.
    pub->dmPaperSize = SHORT(record.paperCode);
    pub->dmPaperWidth = CustomPaperTenths(record.exactWidth > 0 ? record.exactWidth : record.width);
    pub->dmPaperLength = CustomPaperTenths(record.exactHeight > 0 ? record.exactHeight : record.height);
    pub->dmFields |= DM_PAPERSIZE | DM_PAPERWIDTH | DM_PAPERLENGTH;
}

void CustomPaperDialogState::OnCommand(UiContext* context, int id, int code) {
    switch (id) {
        case IDOK:
            // OK tries to save first if Save is enabled. The dialog then ends with 1 whether or
            // not that save went through.
            if (IsWindowEnabled(save_.Window())) OnSave(context);
            EndDialog(dialog_, 1);
            return;
        case IDCANCEL:
            OnCancel(context);
            return;
        case IDC_CUSTOM_NAME:
            if (code == CBN_SELCHANGE) OnNameChosen(context);
            if (code == CBN_EDITCHANGE) OnNameTyped(context);
            return;
        case IDC_CUSTOM_WIDTH:
        case IDC_CUSTOM_HEIGHT:
            // EN_CHANGE only checks the typing; the value reaches current_ only on EN_KILLFOCUS.
            if (code == EN_CHANGE) (id == IDC_CUSTOM_WIDTH ? width_ : height_).ValidateInput();
            if (code == EN_KILLFOCUS) OnSizeKillFocus(context, id);
            return;
        case IDC_CUSTOM_MILLIMETRES:
        case IDC_CUSTOM_INCHES: {
            const INT32 unit = id == IDC_CUSTOM_INCHES ? UNIT_INCHES : UNIT_MILLIMETRES;
            // Clicking the unit already chosen does nothing; otherwise the same size in dots is
            // shown in the new unit.
            if (code == BN_CLICKED && unit != unit_) {
                SetUnit(context, unit);
                ShowSize();
            }
            return;
        }
        case IDC_CUSTOM_SAVE:
            if (code == BN_CLICKED) OnSave(context);
            return;
        case IDC_CUSTOM_DELETE:
            if (code == BN_CLICKED) OnDelete(context);
            return;
        case IDC_CUSTOM_RESET:
            if (code == BN_CLICKED) OnReset(context);
            return;
        case IDC_CUSTOM_HELP:
            if (code == BN_CLICKED) ShowHelpTopic(dialog_, kDialogHelpTopic, context->driverName);
            return;
        default:
            return;
    }
}

void CustomPaperDialogState::OnSizeKillFocus(UiContext* context, int id) {
    PaperSizeEdit& edit = id == IDC_CUSTOM_WIDTH ? width_ : height_;
    // An empty edit takes its unit's minimum before it is checked.
    if (GetWindowTextLengthW(edit.Window()) == 0) edit.SetValue(edit.Range().minimum);
    // An invalid edit, or either value that can't be read, leaves current_ unchanged.
    if (edit.Validate() != 1) return;
    float width = 0, height = 0;
    if (width_.GetValue(width) != 1 || height_.GetValue(height) != 1) return;
    width = std::clamp(width, width_.Range().minimum, width_.Range().maximum);
    height = std::clamp(height, height_.Range().minimum, height_.Range().maximum);
    const double widthDots = CustomPaperDots(width, unit_), heightDots = CustomPaperDots(height, unit_);
    // A size that rounds to the same dots counts as no change, so the name and buttons stay as
    // they are.
    if (RoundCustomPaperDots(widthDots) == current_.width && RoundCustomPaperDots(heightDots) == current_.height) return;
    current_.width = RoundCustomPaperDots(widthDots);
    current_.height = RoundCustomPaperDots(heightDots);
    current_.exactWidth = FLOAT(widthDots);
    current_.exactHeight = FLOAT(heightDots);
    current_.unit = unit_;
    // A new size is untitled and can't be deleted; Save returns when a new name is typed. The
    // document itself is changed only by a save or a chosen name.
    save_.Enable(FALSE);
    delete_.Enable(FALSE);
    SetNameText(UntitledName(context));
}

void CustomPaperDialogState::OnSpin(UiContext* context, const NMUPDOWN* change) {
    // Ignores zero steps and any spin but the two size spins; iDelta > 0 is passed to Step as the
    // direction.
    if (!change || change->iDelta == 0) return;
    const bool width = change->hdr.idFrom == IDC_CUSTOM_WIDTH_SPIN;
    if (!width && change->hdr.idFrom != IDC_CUSTOM_HEIGHT_SPIN) return;
    (width ? width_ : height_).SetFocus();
    // Only a step that moved the value is committed, by the same path as leaving the edit.
    if ((width ? widthSpin_ : heightSpin_).Step(change->iDelta > 0))
        OnSizeKillFocus(context, width ? IDC_CUSTOM_WIDTH : IDC_CUSTOM_HEIGHT);
}

void CustomPaperDialogState::OnNameTyped(UiContext* context) {
    const std::u16string name = NameText();
    // Save is enabled only for a non-empty name that is neither the untitled name nor a standard
    // paper name. Delete is disabled for every typed text, since it may not name a saved size.
    if (name.empty()) {
        save_.Enable(FALSE);
        delete_.Enable(FALSE);
        return;
    }
    if (name == UntitledName(context)) {
        save_.Enable(FALSE);
        return;
    }
    for (const PaperTableEntry& paper : g_PaperTable) {
        std::u16string standard = LoadUiText(context->languageDll, paper.nameId);
        // Cut to the same length used when those names are kept, so an overlong standard name
        // still matches.
        if (standard.size() > kStandardNameChars) standard.resize(kStandardNameChars);
        if (name == standard) {
            save_.Enable(FALSE);
            delete_.Enable(FALSE);
            return;
        }
    }
    save_.Enable(TRUE);
    delete_.Enable(FALSE);
}

void CustomPaperDialogState::OnNameChosen(UiContext* context) {
    const int index = names_.GetSelection();
    // No selection, or a code that has no saved size, changes nothing.
    if (index < 0) return;
    const INT32 code = INT32(names_.GetItemData(index));
    for (const SavedCustomSize& size : sizes_) {
        if (size.record.paperCode != code) continue;
        current_ = size.record;
        ShowSize();
        // A chosen saved size becomes the document's paper at once, without Save.
        UseRecord(context, current_);
        delete_.Enable(TRUE);
        save_.Enable(FALSE);
        return;
    }
}

bool CustomPaperDialogState::OnSave(UiContext* context) {
    const std::u16string name = Trimmed(NameText());
    // An empty name moves the focus to the name box; an overlong name is refused with no message.
    if (name.empty()) {
        names_.SetFocus();
        return false;
    }
    if (name.size() > kNameChars) return false;
    CustomSizeStore store;
    // Reloads from the store so that names and codes come from the file, not the list.
    sizes_.clear();
    store.LoadSizes(&sizes_);
    const SavedCustomSize* existing = nullptr;
    std::vector<INT32> codes;
    for (const SavedCustomSize& size : sizes_) {
        codes.push_back(INT32(size.record.paperCode));  // a copy: the stored record is packed
        if (name == size.name) existing = &size;
    }
    INT32 code;
    if (existing) {
        if (UiMessage(dialog_, IDS_CUSTOM_REPLACE).AskYesNo() != IDYES) return false;
        // Replacing keeps the old code, so the size is overwritten under the same paper code.
        code = existing->record.paperCode;
    } else {
        // A full store, or one whose codes are all taken, saves nothing.
        code = store.GetNameCount() >= store.GetMaxNames() ? -1 : NextFreeCustomPaperCode(codes.data(), int(codes.size()));
        if (code < 0) {
            UiMessage(dialog_, IDS_CUSTOM_FULL).ShowWarningFromDialog();
            return false;
        }
    }
    CustomPaperRecord record = current_;
    // Zeroed first so that no characters of an earlier, longer name remain after the copy.
    std::fill(std::begin(record.name), std::end(record.name), WCHAR(0));
    std::copy_n(name.data(), std::min(name.size(), kNameChars), record.name);
    record.paperCode = code;
    record.unit = unit_;
    // A failed save leaves current_, the document and the list as they were.
    if (!store.Save(name.c_str(), &record, sizeof(record))) return false;
    // Only a saved size becomes the document's paper.
    current_ = record;
    UseRecord(context, record);
    // The list is reloaded and refilled from the store, then the saved code is selected.
    sizes_.clear();
    store.LoadSizes(&sizes_);
    FillNames();
    names_.SetSelection(names_.FindByData(code));
    save_.Enable(FALSE);
    delete_.Enable(TRUE);
    return true;
}

void CustomPaperDialogState::OnDelete(UiContext* context) {
    const std::u16string name = Trimmed(NameText());
    if (name.empty()) return;
    CustomSizeStore store;
    INT32 code = -1;
    for (const SavedCustomSize& size : sizes_)
        if (name == size.name) code = size.record.paperCode;
    // A name missing from sizes_, or a failed store delete, changes nothing.
    if (code < 0 || !store.Delete(name.c_str())) return;
    names_.DeleteByText(name.c_str());
    const bool wasCurrent = code == context->pub->dmPaperSize;
    // deleted_ tells OnCancel that the saved paper code no longer exists, so it must not be
    // restored.
    if (wasCurrent) deleted_ = true;
    sizes_.clear();
    store.LoadSizes(&sizes_);
    // The document's paper moves only when it was the size deleted.
    if (!wasCurrent) return;
    // The first remaining size becomes current and the document's paper. With none left, the
    // document gets the country's paper and the name becomes untitled.
    if (!sizes_.empty()) {
        current_ = sizes_.front().record;
        UseRecord(context, current_);
        SetNameText(sizes_.front().name);
        names_.SetSelection(names_.FindByData(current_.paperCode));
        ShowSize();
    } else {
        SetDevmodePaper(context->pub, CountryPaper(), context->pub, context->priv);
        SetNameText(UntitledName(context));
    }
}

// The country's unit and paper: A4 in millimetres, Letter in inches, not
// yet named.
void CustomPaperDialogState::OnReset(UiContext* context) {
    // Touches neither the document nor the store, and keeps current_'s paper code. For example, a
    // Letter country gets 8.5 by 11 inches.
    const bool a4 = IsA4Country() != FALSE;
    SetUnit(context, a4 ? UNIT_MILLIMETRES : UNIT_INCHES);
    const double width = a4 ? CustomPaperDots(kStartWidth, UNIT_MILLIMETRES) : CustomPaperDots(8.5, UNIT_INCHES);
    const double height = a4 ? CustomPaperDots(kStartHeight, UNIT_MILLIMETRES) : CustomPaperDots(11.0, UNIT_INCHES);
    current_.width = RoundCustomPaperDots(width);
    current_.height = RoundCustomPaperDots(height);
    current_.exactWidth = FLOAT(width);
    current_.exactHeight = FLOAT(height);
    current_.unit = unit_;
    ShowSize();
    SetNameText(UntitledName(context));
    save_.Enable(FALSE);
    delete_.Enable(FALSE);
}

void CustomPaperDialogState::OnCancel(UiContext* context) {
    DEVMODEW* pub = context->pub;
    if (deleted_) {
        // With the document's size deleted, the paper follows the dialog's current unit, not the
        // country: Letter for inches, A4 otherwise.
        SetDevmodePaper(pub, unit_ == UNIT_INCHES ? DMPAPER_LETTER : DMPAPER_A4, pub, context->priv);
    } else {
        // Otherwise the three paper fields saved in Initialise are written back.
        pub->dmPaperSize = savedPaper_;
        pub->dmPaperWidth = savedWidth_;
        pub->dmPaperLength = savedLength_;
    }
    EndDialog(dialog_, 0);
}
