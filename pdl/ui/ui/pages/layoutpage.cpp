// The layout page (layoutpage.h).
#include "ui/ui/pages/layoutpage.h"

#include <commctrl.h>
#include <prsht.h>

#include <algorithm>
#include <memory>

#include "ui/res/uires.h"
#include "ui/ui/choicemaps.h"
#include "ui/ui/combohelpers.h"
#include "ui/ui/constraintchecker.h"
#include "ui/ui/layoutpreview.h"
#include "ui/ui/pagepicture.h"
#include "ui/ui/pagepictures.h"
#include "ui/ui/pages/basicnotes.h"
#include "ui/ui/pages/basicpage.h"
#include "ui/ui/pages/basicpagetext.h"
#include "ui/ui/resdll.h"
#include "ui/ui/resstrings.h"
#include "ui/ui/sheets.h"
#include "ui/ui/tooltip.h"
#include "ui/ui/uimessagebox.h"

namespace {

// The percent range that the scale edit enforces and that OnScaleKillFocus clamps to; 100 is full
// size.
constexpr int kMinScale = 25;
constexpr int kMaxScale = 400;
constexpr int kFullScale = 100;
// Three characters fit 400. Values from 401 to 999 can still be typed and are clamped when the
// edit loses focus.
constexpr int kScaleDigits = 3;
// The last page marker of this page.
constexpr INT kLayoutPageMarker = 3;
// The scale of ScaleRadio is read from the edit on leaving only with this
// scaling mode.
constexpr INT32 kScaleByPercent = 2;
// The help topic of the page.
constexpr DWORD kPageHelpTopic = 506;
// The height of the owner-drawn list items, at least.
constexpr UINT kMinItemHeight = 16;
// The caption of the conflict messages.
constexpr UINT kConflictCaption = IDS_CONFLICT_CAPTION;

// Control and string pairs set together with the page title; the toner group reuses the toner-save
// string.
constexpr ControlText kLabels[] = {
    {IDC_LAYOUT_NUP_LABEL, IDS_LAYOUT_NUP_LABEL},         {IDC_LAYOUT_BORDER_LABEL, IDS_LAYOUT_BORDER_LABEL},
    {IDC_LAYOUT_SCALE_GROUP, IDS_LAYOUT_SCALE_GROUP},     {IDC_LAYOUT_SCALE_LABEL, IDS_LAYOUT_SCALE_LABEL},
    {IDC_LAYOUT_ORIENTATION_GROUP, IDS_LAYOUT_ORIENTATION_GROUP},
    {IDC_LAYOUT_PORTRAIT, IDS_LAYOUT_PORTRAIT},           {IDC_LAYOUT_LANDSCAPE, IDS_LAYOUT_LANDSCAPE},
    {IDC_LAYOUT_ORDER_LABEL, IDS_LAYOUT_ORDER_LABEL},     {IDC_LAYOUT_RESTORE, IDS_BASIC_RESTORE},
    {IDC_LAYOUT_TONER_SAVE, IDS_LAYOUT_TONER_SAVE},       {IDC_LAYOUT_HALF_TURN, IDS_LAYOUT_HALF_TURN},
    {IDC_LAYOUT_DENSITY_LABEL, IDS_LAYOUT_DENSITY_LABEL}, {IDC_LAYOUT_TONER_GROUP, IDS_LAYOUT_TONER_SAVE},
};

// The help file's topic for a control under help.
struct HelpTopic {
    int control;
    DWORD topic;
};
constexpr HelpTopic kHelpTopics[] = {
    {IDC_LAYOUT_NUP, 1172},        {IDC_LAYOUT_BORDER, 1172},       {IDC_LAYOUT_ORDER, 1172},
    {IDC_LAYOUT_SCALE, 1172},      {IDC_LAYOUT_LANDSCAPE, 1165},    {IDC_LAYOUT_PORTRAIT, 1165},
    {IDC_LAYOUT_TONER_SAVE, 1736}, {IDC_LAYOUT_HALF_TURN, 1702},    {IDC_LAYOUT_DENSITY, 1456},
    {IDC_LAYOUT_DENSITY_LABEL, 1456}, {IDC_LAYOUT_RESTORE, 2004},
};

// The controls a read-only sheet keeps from being used.
constexpr int kReadOnlyDisabled[] = {IDC_LAYOUT_NUP_GROUP, IDC_LAYOUT_SCALE_GROUP, IDC_LAYOUT_ORDER_LABEL,
                                     IDC_LAYOUT_NUP,       IDC_LAYOUT_SCALE,       IDC_LAYOUT_RESTORE,
                                     IDC_LAYOUT_PERCENT};

// The lists' entries: string, (unused), value.
constexpr ComboTableEntry kNupEntries[] = {{IDS_NUP_1, 0, 1},  {IDS_NUP_2, 0, 2},  {IDS_NUP_4, 0, 4},
                                           {IDS_NUP_8, 0, 8},  {IDS_NUP_16, 0, 16}, {IDS_NUP_BOOKLET, 0, 22}};
// Both two-page entries carry data 0: with 2 pages the stored order is the list position, not the
// item data.
constexpr ComboTableEntry kTwoUpPortraitOrders[] = {{IDS_ORDER_2_PORTRAIT_LEFT_RIGHT, 0, 0},
                                                    {IDS_ORDER_2_PORTRAIT_RIGHT_LEFT, 0, 0}};
constexpr ComboTableEntry kTwoUpLandscapeOrders[] = {{IDS_ORDER_2_LANDSCAPE_TOP_BOTTOM, 0, 0},
                                                     {IDS_ORDER_2_LANDSCAPE_BOTTOM_TOP, 0, 0}};
// Data 2 to 5 are the PageOrder values stored for the 4-, 8- and 16-page layouts, and
// kFirstGridOrder is the first of them.
constexpr ComboTableEntry kOrders[] = {{IDS_ORDER_RIGHT_THEN_DOWN, 0, 2},
                                       {IDS_ORDER_DOWN_THEN_RIGHT, 0, 3},
                                       {IDS_ORDER_LEFT_THEN_DOWN, 0, 4},
                                       {IDS_ORDER_DOWN_THEN_LEFT, 0, 5}};
constexpr ComboTableEntry kBorders[] = {{IDS_BORDER_NONE, 0, 0}, {IDS_BORDER_THIN, 0, 1}};
constexpr ComboTableEntry kDensities[] = {{IDS_DENSITY_LIGHT, 0, 0}, {IDS_DENSITY_MEDIUM, 0, 1},
                                          {IDS_DENSITY_DARK, 0, 2}};
// The first order of the layouts of 4, 8 and 16 pages.
constexpr INT16 kFirstGridOrder = 2;
// The density while toner saving is off, as the page restores it.
constexpr INT16 kMediumDensity = 1;

// The number of entries in a table, in the form FillComboFromTable takes it.
template <size_t N>
constexpr int Count(const ComboTableEntry (&)[N]) {
    return int(N);
}

void EnableControl(HWND page, int id, bool enabled) {
    // A control missing from the template is skipped.
    if (HWND control = GetDlgItem(page, id)) EnableWindow(control, enabled ? TRUE : FALSE);
}

// Whether the scale may be changed: not with several pages on a sheet, nor
// with a negative image.
bool ScalingAllowed(UiContext* context) { return ConstraintChecker(context).LayoutFlags() == 0; }

// Only these layouts take their order from kOrders' data. Other layouts start at order 0, and with
// 2 pages the order is the list position 0 or 1.
bool UsesGridOrders(int nup) { return nup == 4 || nup == 8 || nup == 16; }

// A two-sided setting the booklet cannot be printed with.
bool PrintsBothSides(const UiContext* context) {
    const short duplex = context->pub->dmDuplex;
    return duplex == DMDUP_VERTICAL || duplex == DMDUP_HORIZONTAL || duplex == 5 || context->priv->Duplex == 5;
}

void ShowConflict(HWND page, UiContext* context, UINT textId) {
    // Without the language DLL no message is shown at all.
    if (!context->languageDll) return;
    UiMessageBox(page, LoadUiText(context->languageDll, textId).c_str(),
                 LoadUiText(context->languageDll, kConflictCaption).c_str(), MB_OK | MB_ICONWARNING);
}

}  // namespace

LayoutPageState& LayoutPageState::Instance() {
    // The state lives in the layout member of ThreadPageTable's current slot, not in the window,
    // so it outlives the window. Bind and Initialise set it up again on each WM_INITDIALOG, and
    // WM_DESTROY clears the window handles it keeps.
    return SlotState<LayoutPageState>(ThreadPageTable::Instance().CurrentSlot().layout);
}

INT_PTR CALLBACK LayoutPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
    // The context is stored before Handle runs, because Handle looks it up with UiContextOfPage
    // and ignores messages without one.
    if (message == WM_INITDIALOG) KeepPageContext(page, lParam);
    return LayoutPageState::Instance().Handle(page, message, wParam, lParam);
}

void EnableScaleEdit(HWND page, BOOL enable) {
    HWND edit = GetDlgItem(page, IDC_LAYOUT_SCALE);
    if (!edit) return;
    EnableWindow(edit, enable);
    // The note icon is shown exactly while the edit is disabled.
    if (HWND note = GetDlgItem(page, IDC_LAYOUT_SCALE_NOTE)) ShowWindow(note, enable ? SW_HIDE : SW_SHOW);
    // Only the text is reset; priv->ScaleCopy keeps its value.
    if (!enable) SetWindowTextW(edit, u"100");
}

INT_PTR LayoutPageState::Handle(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
    UiContext* context = UiContextOfPage(page);
    // Messages that arrive before the context is known, or while either devmode is missing, get 0.
    if (!context || !context->pub || !context->priv) return 0;
    switch (message) {
        case WM_INITDIALOG:
            Initialise(page, context);
            return TRUE;
        case WM_COMMAND:
            OnCommand(context, LOWORD(wParam), HIWORD(wParam));
            return 0;
        case WM_NOTIFY:
            return OnNotify(context, reinterpret_cast<NMHDR*>(lParam));
        case WM_DRAWITEM:
            OnDrawItem(context, reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
            return TRUE;
        case WM_MEASUREITEM: {
            auto* item = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
            // Only the n-up and order lists are measured, each at least kMinItemHeight high.
            if (item && (item->CtlID == IDC_LAYOUT_NUP || item->CtlID == IDC_LAYOUT_ORDER))
                MeasureComboItem(page, item, kMinItemHeight);
            return TRUE;
        }
        case WM_HELP:
            OnHelp(context, reinterpret_cast<const HELPINFO*>(lParam));
            return TRUE;
        case WM_SHOWWINDOW:
            OnShowWindow(context);
            return 0;
        case WM_MOUSEMOVE:
            if (scaleTip_) RefreshNoteTooltip(page, scaleTip_, message, IDC_LAYOUT_SCALE_NOTE);
            return 0;
        case WM_DESTROY:
            scaleTip_ = nullptr;
            // The handles are cleared so that Changed and the tooltip check do nothing once the
            // window is gone.
            page_ = nullptr;
            return 0;
        default:
            return 0;
    }
}

void LayoutPageState::SetLabels(HWND page, UiContext* context) {
    HMODULE dll = context->languageDll;
    SetControlTexts(page, dll, IDS_LAYOUT_TITLE, kLabels);
}

void LayoutPageState::Bind(HWND page) {
    // Runs on every WM_INITDIALOG; each wrapper is reset or attached again, so nothing carries
    // over from an earlier window.
    scaleTip_ = nullptr;
    if (GetDlgItem(page, IDC_LAYOUT_SCALE_NOTE)) {
        ShowHelpIcon(page, IDC_LAYOUT_SCALE_NOTE);
        scaleTip_ = CreateToolTip(page, IDC_LAYOUT_SCALE_NOTE);
    }
    scaleEdit_ = IntEdit();
    scaleEdit_.Attach(page, IDC_LAYOUT_SCALE);
    scaleEdit_.SetRange(FloatRange(float(kMinScale), float(kMaxScale)));
    scaleEdit_.SetDecimals(0);
    scaleEdit_.SetMaxLength(kScaleDigits);
    // EM_LIMITTEXT also limits typing to 3 characters.
    SendMessageW(scaleEdit_.Window(), EM_LIMITTEXT, kScaleDigits, 0);
    nup_.Attach(page, IDC_LAYOUT_NUP);
    order_.Attach(page, IDC_LAYOUT_ORDER);
    border_.Attach(page, IDC_LAYOUT_BORDER);
    density_.Attach(page, IDC_LAYOUT_DENSITY);

    // orientation_ is given pointers to portrait_ and landscape_, so both are reset before being
    // added.
    orientation_ = RadioGroup();
    orientation_.Attach(page, IDC_LAYOUT_PORTRAIT);
    portrait_ = CheckGroup();
    landscape_ = CheckGroup();
    portrait_.Attach(page, IDC_LAYOUT_PORTRAIT);
    landscape_.Attach(page, IDC_LAYOUT_LANDSCAPE);
    orientation_.Add(&portrait_);
    orientation_.Add(&landscape_);
    tonerSaving_ = CheckGroup();
    halfTurn_ = CheckGroup();
    tonerSaving_.Attach(page, IDC_LAYOUT_TONER_SAVE);
    halfTurn_.Attach(page, IDC_LAYOUT_HALF_TURN);
}

// Fills the order list for `nup` pages per sheet. The layouts of 4, 8 and
// 16 pages start with their first order; the caller decides what becomes
// of a stored order.
void LayoutPageState::FillOrders(UiContext* context, int nup) {
    if (nup == 2) {
        // The two-page orders depend on the orientation, which is why OnOrientation refills this
        // list.
        const bool landscape = context->pub->dmOrientation == DMORIENT_LANDSCAPE;
        // The last argument selects the first entry; SelectOrder then picks the stored order.
        FillComboFromTable(page_, IDC_LAYOUT_ORDER, 2, landscape ? kTwoUpLandscapeOrders : kTwoUpPortraitOrders, 0);
    } else {
        FillComboFromTable(page_, IDC_LAYOUT_ORDER, Count(kOrders), kOrders, 0);
    }
    ShowWindow(order_.Window(), SW_SHOW);
}

// Selects the stored order in the list: its place with 2 pages (the two
// entries carry the same data), its entry otherwise. An order the layout
// does not have becomes the layout's first.
void LayoutPageState::SelectOrder(UiContext* context) {
    PrivateDevmode* priv = context->priv;
    if (priv->MultipleUp == 2) {
        // Only positions 0 and 1 exist with 2 pages; for example, a stored 3 left over from a
        // 4-page layout becomes 0.
        if (priv->PageOrder != 0 && priv->PageOrder != 1) priv->PageOrder = 0;
        order_.SetSelection(priv->PageOrder);
        return;
    }
    const int found = order_.FindByData(priv->PageOrder);
    if (found >= 0) {
        order_.SetSelection(found);
    } else {
        // Example: MultipleUp 4 with PageOrder 0 matches no entry among data 2 to 5, so the order
        // becomes 2 and the first entry is shown. With any other layout PageOrder stays as stored
        // while the first entry is shown.
        if (UsesGridOrders(priv->MultipleUp)) priv->PageOrder = kFirstGridOrder;
        order_.SetSelection(0);
    }
}

void LayoutPageState::SelectNup(int nup) { nup_.SetSelection(NupToListIndex(nup)); }

void LayoutPageState::UpdateScaleControls(HWND page, int nup) {
    // Only 2 to 20 pages count as several. A value above 20 disables the order and border like 1
    // page does, but still disables the scale.
    const bool several = nup >= 2 && nup <= 20;
    for (int id : {IDC_LAYOUT_ORDER, IDC_LAYOUT_ORDER_LABEL, IDC_LAYOUT_BORDER, IDC_LAYOUT_BORDER_LABEL})
        EnableControl(page, id, several);
    // Only the list is reset to no border here; callers set priv->PageBorder themselves.
    if (!several) SendDlgItemMessageW(page, IDC_LAYOUT_BORDER, CB_SETCURSEL, 0, 0);
    // Neither several pages on a sheet nor the booklet can be scaled.
    EnableScaleEdit(page, nup >= 2 ? FALSE : TRUE);
}

void LayoutPageState::Initialise(HWND page, UiContext* context) {
    // page_ is set first because FillOrders and LoadControls use it.
    page_ = page;
    SetLabels(page, context);
    Bind(page);
    PrivateDevmode* priv = context->priv;
    FillComboFromTable(page, IDC_LAYOUT_NUP, Count(kNupEntries), kNupEntries, NupToListIndex(priv->MultipleUp));
    FillComboFromTable(page, IDC_LAYOUT_BORDER, Count(kBorders), kBorders, priv->PageBorder == 1 ? 1 : 0);
    // A stored Thickness outside the three densities shows the nearest end; for example, 5 shows
    // dark.
    FillComboFromTable(page, IDC_LAYOUT_DENSITY, Count(kDensities), kDensities,
                       std::clamp<int>(priv->Thickness, 0, Count(kDensities) - 1));
    // The stored order is shown as it is: filling the list does not reset it.
    FillOrders(context, priv->MultipleUp);
    SelectOrder(context);
    LoadControls(context);
    // The page is marked as the last one shown, so the PSN_SETACTIVE that follows does not load
    // the controls a second time.
    context->lastPage = kLayoutPageMarker;
}

void LayoutPageState::LoadControls(UiContext* context) {
    DEVMODEW* pub = context->pub;
    PrivateDevmode* priv = context->priv;
    SelectNup(priv->MultipleUp);
    border_.SetSelection(priv->PageBorder == 1 ? 1 : 0);
    const int density = density_.FindByData(priv->Thickness);
    if (density >= 0) density_.SetSelection(density);
    const int found = order_.FindByData(priv->PageOrder);
    // With 2 pages every entry's data is 0, so FindByData would always find the first; SelectOrder
    // has already placed that order by position.
    if (found >= 0 && priv->MultipleUp != 2) order_.SetSelection(found);
    // Index 0 is the one-page layout. UpdateScaleControls below sets the order and border controls
    // again from the page count, and that later call decides their state.
    const bool several = NupToListIndex(priv->MultipleUp) != 0;
    order_.Enable(several ? TRUE : FALSE);
    border_.Enable(several ? TRUE : FALSE);

    scaleEdit_.SetValue(priv->ScaleCopy);
    orientation_.Select(pub->dmOrientation == DMORIENT_LANDSCAPE ? IDC_LAYOUT_LANDSCAPE : IDC_LAYOUT_PORTRAIT);
    halfTurn_.SetChecked(priv->Rotate180 != 0);
    tonerSaving_.SetChecked(priv->TonerSavingMode != 0);
    density_.Enable(priv->TonerSavingMode != 0 ? FALSE : TRUE);

    UpdateScaleControls(page_, priv->MultipleUp);
    // Runs after UpdateScaleControls, so a layout constraint keeps the edit disabled even with 1
    // page.
    if (!ScalingAllowed(context)) EnableScaleEdit(page_, FALSE);
    // Runs last, so the read-only disabling is not undone by the enabling above.
    if (context->readOnly) OnShowWindow(context);
}

void LayoutPageState::MarkUntitled(UiContext* context) { SetFavoriteName(context, UntitledName(context)); }

void LayoutPageState::Changed() {
    // PSM_CHANGED tells the sheet the page has changes; nothing is sent once page_ is cleared.
    if (page_) SendMessageW(GetParent(page_), PSM_CHANGED, reinterpret_cast<WPARAM>(page_), 0);
}

void LayoutPageState::RedrawPreview() {
    if (HWND preview = GetDlgItem(page_, IDC_LAYOUT_PREVIEW)) InvalidateRect(preview, nullptr, FALSE);
}

void LayoutPageState::OnCommand(UiContext* context, int id, int code) {
    switch (id) {
        case IDC_LAYOUT_NUP:
            if (code == CBN_SELCHANGE) OnNupChosen(context);
            return;
        case IDC_LAYOUT_ORDER:
            if (code == CBN_SELCHANGE) OnOrderChosen(context);
            return;
        case IDC_LAYOUT_BORDER:
            if (code == CBN_SELCHANGE) OnBorderChosen(context);
            return;
        case IDC_LAYOUT_DENSITY:
            if (code == CBN_SELCHANGE) OnDensityChosen(context);
            return;
        case IDC_LAYOUT_LANDSCAPE:
        case IDC_LAYOUT_PORTRAIT:
            if (code == BN_CLICKED) OnOrientation(context, id);
            return;
        case IDC_LAYOUT_SCALE:
            if (code == EN_CHANGE) OnScaleChange(context);
            if (code == EN_KILLFOCUS) OnScaleKillFocus(context);
            return;
        case IDC_LAYOUT_TONER_SAVE:
            if (code == BN_CLICKED) OnTonerSaving(context);
            return;
        case IDC_LAYOUT_HALF_TURN:
            if (code == BN_CLICKED) OnHalfTurn(context);
            return;
        case IDC_LAYOUT_RESTORE:
            if (code == BN_CLICKED) OnRestoreDefaults(context);
            return;
        default:
            return;
    }
}

void LayoutPageState::OnNupChosen(UiContext* context) {
    PrivateDevmode* priv = context->priv;
    const int old = priv->MultipleUp;
    const int chosen = ListIndexToNup(nup_.GetSelection());
    if (chosen == kBookletNup) {
        if (PrintsBothSides(context)) {
            // The booklet cannot go with two-sided printing. After the warning the page falls back
            // completely to one page per sheet and reports that change.
            ConstraintChecker(context).ShowLayoutConflict(page_);
            priv->MultipleUp = 1;
            SelectNup(1);
            priv->PageBorder = 0;
            border_.SetSelection(0);
            priv->PageOrder = 0;
            FillOrders(context, 1);
            UpdateScaleControls(page_, 1);
            MarkUntitled(context);
            RedrawPreview();
            Changed();
            return;
        }
        if (priv->WatermarkData.index > 0) {
            // Refused: the list shows again what the settings keep.
            ConstraintChecker(context).ShowOptionConflict(page_, 1);
            // The list goes back to the old layout; the settings were never touched.
            SelectNup(old);
            return;
        }
    }
    // Any scale other than 100 blocks every layout except 1 page. For example, ScaleCopy 150 and a
    // choice of 4 shows IDS_SCALE_BLOCKS_NUP and puts the old choice back.
    if (priv->ScaleCopy != kFullScale && chosen != 1) {
        ShowConflict(page_, context, chosen == kBookletNup ? IDS_SCALE_BLOCKS_BOOKLET : IDS_SCALE_BLOCKS_NUP);
        SelectNup(old);
        return;
    }
    // Placed before the unchanged check, so the basic page's duplex setting follows the list even
    // when the layout stays the same.
    BasicPageState::Instance().SetDuplexAllowed(chosen != kBookletNup);
    if (chosen == old) return;
    priv->MultipleUp = INT16(chosen);
    if (chosen == 1 || chosen == kBookletNup) {
        priv->PageBorder = 0;
        border_.SetSelection(0);
    }
    // The order restarts on every layout change: 2 for the grid layouts, 0 otherwise.
    priv->PageOrder = UsesGridOrders(chosen) ? kFirstGridOrder : 0;
    FillOrders(context, chosen);
    UpdateScaleControls(page_, chosen);
    MarkUntitled(context);
    RedrawPreview();
    Changed();
}

void LayoutPageState::OnOrderChosen(UiContext* context) {
    const int index = order_.GetSelection();
    if (index < 0) return;
    // With 2 pages the position is the order, since both entries carry 0.
    const int value = context->priv->MultipleUp == 2 ? index : int(order_.GetItemData(index));
    if (value == context->priv->PageOrder) return;
    context->priv->PageOrder = INT16(value);
    MarkUntitled(context);
    RedrawPreview();
    Changed();
}

void LayoutPageState::OnBorderChosen(UiContext* context) {
    const int index = border_.GetSelection();
    if (index < 0 || index == context->priv->PageBorder) return;
    // The border list's positions equal its data: 0 for none, 1 for thin.
    context->priv->PageBorder = INT16(index);
    MarkUntitled(context);
    RedrawPreview();
    Changed();
}

void LayoutPageState::OnOrientation(UiContext* context, int id) {
    const short orientation = id == IDC_LAYOUT_LANDSCAPE ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    if (context->pub->dmOrientation == orientation) return;
    context->pub->dmOrientation = orientation;
    MarkUntitled(context);
    // Only the two-page orders depend on orientation. The refilled list shows its first entry, so
    // the stored order is set to 0 to match.
    if (context->priv->MultipleUp == 2) {
        FillOrders(context, 2);
        context->priv->PageOrder = 0;
    }
    RedrawPreview();
    Changed();
}

void LayoutPageState::OnScaleChange(UiContext* context) {
    // Runs on every keystroke. Incomplete or out-of-range text, such as "4" on the way to "40",
    // leaves the stored scale alone until the edit loses focus.
    if (scaleEdit_.ValidateInput() != 1) return;
    int value = 0;
    if (scaleEdit_.GetValue(value) != 1) return;
    if (value < kMinScale || value > kMaxScale || value == context->priv->ScaleCopy) return;
    context->priv->ScaleCopy = INT16(value);
    RedrawPreview();
    Changed();
}

void LayoutPageState::OnScaleKillFocus(UiContext* context) {
    int value = 0;
    // Unreadable text falls back to the stored scale, and the value is clamped: 999 becomes 400
    // and 10 becomes 25. The edit is then rewritten to show the result.
    if (scaleEdit_.GetValue(value) != 1) value = context->priv->ScaleCopy;
    value = std::clamp(value, kMinScale, kMaxScale);
    if (value != context->priv->ScaleCopy) {
        context->priv->ScaleCopy = INT16(value);
        MarkUntitled(context);
        RedrawPreview();
        Changed();
    }
    scaleEdit_.SetValue(value);
}

void LayoutPageState::OnTonerSaving(UiContext* context) {
    PrivateDevmode* priv = context->priv;
    // Toggles from the stored mode, not from the check box's state.
    const bool on = priv->TonerSavingMode == 0;
    priv->TonerSavingMode = on ? 1 : 0;
    tonerSaving_.SetChecked(on);
    // Saving toner forces the lightest density and locks the list; switching it off restores
    // medium, not the density chosen before.
    priv->Thickness = on ? 0 : kMediumDensity;
    density_.SetSelection(priv->Thickness);
    density_.Enable(on ? FALSE : TRUE);
    RedrawPreview();
    Changed();
}

void LayoutPageState::OnHalfTurn(UiContext* context) {
    context->priv->Rotate180 = context->priv->Rotate180 ? 0 : 1;
    halfTurn_.SetChecked(context->priv->Rotate180 != 0);
    RedrawPreview();
    Changed();
}

void LayoutPageState::OnDensityChosen(UiContext* context) {
    const int index = density_.GetSelection();
    if (index < 0) return;
    // The density list's positions equal its data, 0 to 2.
    context->priv->Thickness = INT16(index);
    RedrawPreview();
    Changed();
}

void LayoutPageState::OnRestoreDefaults(UiContext* context) {
    DEVMODEW* pub = context->pub;
    PrivateDevmode* priv = context->priv;
    priv->MultipleUp = 1;
    SelectNup(1);
    priv->PageOrder = 0;
    priv->PageBorder = 0;
    FillOrders(context, 1);
    border_.SetSelection(0);
    pub->dmOrientation = DMORIENT_PORTRAIT;
    orientation_.Select(IDC_LAYOUT_PORTRAIT);
    priv->ScaleCopy = kFullScale;
    // UpdateScaleControls enables the edit for 1 page; a negative image then disables it again.
    UpdateScaleControls(page_, 1);
    EnableScaleEdit(page_, priv->Negative ? FALSE : TRUE);
    // Clears any read-only state the edit may have.
    SendMessageW(scaleEdit_.Window(), EM_SETREADONLY, FALSE, 0);
    scaleEdit_.SetValue(kFullScale);
    priv->Rotate180 = 0;
    halfTurn_.SetChecked(FALSE);
    priv->Thickness = kMediumDensity;
    priv->TonerSavingMode = 0;
    tonerSaving_.SetChecked(FALSE);
    density_.Enable(TRUE);
    density_.SetSelection(kMediumDensity);
    MarkUntitled(context);
    RedrawPreview();
    Changed();
    if (HWND button = GetDlgItem(page_, IDC_LAYOUT_RESTORE)) SetFocus(button);
}

INT_PTR LayoutPageState::OnNotify(UiContext* context, NMHDR* header) {
    if (!header) return 0;
    if (header->hwndFrom && header->hwndFrom == scaleTip_) {
        if (header->code == TTN_GETDISPINFOW) {
            auto* info = reinterpret_cast<NMTTDISPINFOW*>(header);
            // No note with 1 page or a negative image; otherwise the note that scaling is blocked.
            tipText_ = context->priv->MultipleUp == 1 || context->priv->Negative
                           ? std::u16string()
                           : LoadUiText(context->languageDll, IDS_NOTE_SCALE_BLOCKED);
            info->szText[0] = 0;
            info->hinst = nullptr;
            // tipText_ is a member so the pointer stays valid after the notification returns. A
            // null hinst makes lpszText a string rather than a resource id.
            info->lpszText = tipText_.data();
        }
        return 0;
    }
    switch (header->code) {
        case PSN_SETACTIVE:
            OnSetActive(context);
            // A result of 0 lets the page become active.
            SetWindowLongPtrW(page_, DWLP_MSGRESULT, 0);
            return TRUE;
        case PSN_KILLACTIVE:
            return OnKillActive(context);
        case PSN_APPLY:
            return ApplyPageSettings(page_, context);
        case PSN_RESET:
            // A cancelled sheet leaves the settings marked as not applied.
            context->applied = FALSE;
            return 0;
        case PSN_HELP:
            ShowHelpTopic(page_, kPageHelpTopic, context->driverName);
            return 0;
        default:
            return 0;
    }
}

void LayoutPageState::OnSetActive(UiContext* context) {
    if (context->lastPage != kLayoutPageMarker) {
        // Another page may have changed the layout's settings.
        if (context->priv->MultipleUp == 2 || NupToListIndex(context->priv->MultipleUp) != nup_.GetSelection()) {
            FillOrders(context, context->priv->MultipleUp);
            SelectOrder(context);
        }
        LoadControls(context);
    }
    context->lastPage = kLayoutPageMarker;
    RedrawPreview();
}

INT_PTR LayoutPageState::OnKillActive(UiContext* context) {
    BOOL keepPage = FALSE;
    // The edit's value is taken into ScaleRadio only with 1 page and scaling by percent.
    if (context->priv->MultipleUp <= 1 && context->priv->ScaleFlag == kScaleByPercent) {
        WCHAR text[kEditTextChars] = {};
        GetDlgItemTextW(page_, IDC_LAYOUT_SCALE, text, kEditTextChars);
        int value = 0;
        // An empty edit, or a value outside 25 to 400, keeps the page active until it is
        // corrected.
        if (text[0] != 0 && scaleEdit_.GetValue(value) == 1 && value >= kMinScale && value <= kMaxScale) {
            if (value != context->priv->ScaleRadio) {
                context->priv->ScaleRadio = value;
                scaleEdit_.SetValue(value);
                Changed();
            }
        } else {
            keepPage = TRUE;
        }
    }
    // The answer goes in DWLP_MSGRESULT: TRUE keeps the sheet on this page.
    SetWindowLongPtrW(page_, DWLP_MSGRESULT, keepPage);
    return TRUE;
}

void LayoutPageState::OnDrawItem(UiContext* context, const DRAWITEMSTRUCT* item) {
    if (!item || !context->bitmapDll) return;
    if (item->CtlID == IDC_LAYOUT_STACK) {
        HBITMAP bitmap = LoadBitmapW(context->bitmapDll, MAKEINTRESOURCEW(IDB_STACK));
        FillRect(item->hDC, &item->rcItem, GetSysColorBrush(COLOR_BTNFACE));
        LONG width = 0, height = 0;
        if (GetBitmapSize(bitmap, &width, &height)) {
            // The bitmap is centred: a 100-pixel-wide item and a 60-pixel bitmap put its left edge
            // 20 pixels in.
            const int left = item->rcItem.left + (int(item->rcItem.right - item->rcItem.left) - int(width)) / 2;
            const int top = item->rcItem.top + (int(item->rcItem.bottom - item->rcItem.top) - int(height)) / 2;
            DrawBitmapStretched(item->hDC, bitmap, left, top, left + int(width), top + int(height));
        }
        // The bitmap is loaded on each paint and deleted afterwards.
        if (bitmap) DeleteObject(bitmap);
        return;
    }
    if (item->CtlID != IDC_LAYOUT_PREVIEW) return;
    const PrivateDevmode* priv = context->priv;
    // The preview picture is chosen from the page count, order, orientation and border together.
    const int id = LayoutPreviewBitmapId(priv->MultipleUp, priv->PageOrder, context->pub->dmOrientation,
                                         priv->PageBorder);
    HBITMAP bitmap = LoadBitmapW(context->bitmapDll, MAKEINTRESOURCEW(id));
    // Toner saving draws the lighter picture whatever density is stored.
    const int level = priv->TonerSavingMode ? PAGE_PICTURE_LIGHTER : priv->Thickness;
    DrawPagePicture(item->hDC, bitmap, item->rcItem.left, item->rcItem.top, item->rcItem.right, item->rcItem.bottom,
                    level, priv->Rotate180 ? TRUE : FALSE, priv->ScaleCopy);
    if (bitmap) DeleteObject(bitmap);
}

void LayoutPageState::OnHelp(UiContext* context, const HELPINFO* help) {
    if (!help) return;
    for (const HelpTopic& topic : kHelpTopics) {
        // Every matching entry opens its topic; a control not in the table opens none.
        if (topic.control == help->iCtrlId) ShowHelpTopic(page_, topic.topic, context->driverName);
    }
}

void LayoutPageState::OnShowWindow(UiContext* context) {
    // This only disables the controls; nothing here enables them again when the sheet is not
    // read-only.
    if (!context->readOnly) return;
    for (int id : kReadOnlyDisabled) EnableControl(page_, id, false);
}
