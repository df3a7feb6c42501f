// The basic page (basicpage.h): its start, the controls shown from the
// settings, and the edits of copies, collation, reverse order, resolution
// and two-sided printing. The favourites are basicfavorites.cpp's.
#include "ui/ui/pages/basicpage.h"

#include <commctrl.h>
#include <prsht.h>

#include "pcl6/intrface/util.h"
#include "ui/res/uires.h"
#include "ui/ui/choicemaps.h"
#include "ui/ui/combohelpers.h"
#include "ui/ui/constraintchecker.h"
#include "ui/ui/contextdevmode.h"
#include "ui/ui/devmode.h"
#include "ui/ui/pagepictures.h"
#include "ui/ui/pages/basicnotes.h"
#include "ui/ui/pages/basicpagetext.h"
#include "ui/ui/pages/paperpagestate.h"
#include "ui/ui/resdll.h"
#include "ui/ui/resstrings.h"
#include "ui/ui/sheets.h"
#include "ui/ui/tooltip.h"
#include "ui/ui/uimessage.h"

namespace {

// Copies are kept between 1 and 999, which is why the edit takes 3 digits.
constexpr int kMinCopies = 1;
constexpr int kMaxCopies = 999;
constexpr int kCopiesDigits = 3;
// The dmPrintQuality values of the two resolution buttons. Any value other than 1200 shows as 600.
constexpr short kLowResolution = 600;
constexpr short kHighResolution = 1200;
// The height of the owner-drawn list items, at least.
constexpr UINT kMinItemHeight = 16;
// The help topic of the page.
constexpr DWORD kPageHelpTopic = 500;
// The paper list of the paper page, whose items this page measures too.
constexpr int kPaperListId = 1404;

// Each control's text, set from the language DLL when the page starts.
constexpr ControlText kLabels[] = {
    {IDC_BASIC_SAVE, IDS_BASIC_SAVE},
    {IDC_BASIC_DELETE, IDS_BASIC_DELETE},
    {IDC_BASIC_COPIES_LABEL, IDS_BASIC_COPIES},
    {IDC_BASIC_COLLATE, IDS_BASIC_COLLATE},
    {IDC_BASIC_600DPI, IDS_BASIC_600DPI},
    {IDC_BASIC_1200DPI, IDS_BASIC_1200DPI},
    {IDC_BASIC_COPIES_GROUP, IDS_BASIC_COPIES_GROUP},
    {IDC_BASIC_RESOLUTION_GROUP, IDS_BASIC_RESOLUTION_GROUP},
    {IDC_BASIC_DUPLEX_GROUP, IDS_BASIC_DUPLEX_GROUP},
    {IDC_BASIC_REVERSE, IDS_BASIC_REVERSE},
    {IDC_BASIC_ONE_SIDED, IDS_BASIC_ONE_SIDED},
    {IDC_BASIC_LONG_EDGE, IDS_BASIC_LONG_EDGE},
    {IDC_BASIC_SHORT_EDGE, IDS_BASIC_SHORT_EDGE},
    {IDC_BASIC_OPTIONS_GROUP, IDS_BASIC_OPTIONS_GROUP},
    {IDC_BASIC_RESTORE, IDS_BASIC_RESTORE},
    {IDC_BASIC_FAVORITES_LABEL, IDS_BASIC_FAVORITES},
    {IDC_BASIC_SWITCH, IDS_BASIC_SWITCH},
};

// The help file's topic for a control under help.
struct HelpTopic {
    int control;
    DWORD topic;
};
// Several controls share one topic. A control that is not listed gets no help.
constexpr HelpTopic kHelpTopics[] = {
    {IDC_BASIC_FAVORITES, 3091}, {IDC_BASIC_SAVE, 3091},       {IDC_BASIC_DELETE, 3091},
    {IDC_BASIC_ONE_SIDED, 1109}, {IDC_BASIC_LONG_EDGE, 1109},  {IDC_BASIC_SHORT_EDGE, 1109},
    {IDC_BASIC_FAVORITES_LABEL, 1109}, {IDC_BASIC_COPIES, 1154}, {IDC_BASIC_COLLATE, 1154},
    {IDC_BASIC_REVERSE, 1154},   {IDC_BASIC_600DPI, 1155},     {IDC_BASIC_1200DPI, 1155},
    {IDC_BASIC_SWITCH, 1155},    {IDC_BASIC_RESTORE, 2001},
};

// The controls a read-only sheet keeps from being used (some are the other
// pages' ids, which this page's template lacks).
constexpr int kReadOnlyDisabled[] = {IDC_BASIC_SAVE, IDC_BASIC_COPIES_LABEL, IDC_BASIC_COLLATE, 1400, 1028, 1255,
                                     kPaperListId, IDC_BASIC_FAVORITES, IDC_BASIC_RESTORE, IDC_BASIC_DELETE};

// Pictures of owner-drawn controls that stay the same.
struct FixedPicture {
    int control;
    UINT bitmap;
};
// Controls whose picture never changes, matched by control id in OnDrawItem.
constexpr FixedPicture kFixedPictures[] = {{1387, IDB_PORTRAIT_LONG_EDGE}, {1033, IDB_PORTRAIT_SHORT_EDGE},
                                           {1066, IDB_STACK},              {1174, IDB_PORTRAIT_ONE_SIDED}};
// The feed picture's control, whose bitmap follows FeedOrient.
constexpr int kFeedPicture = 1032;

// The country's default paper: A4 where IsA4Country says so, Letter otherwise.
short CountryPaper() { return IsA4Country() ? DMPAPER_A4 : DMPAPER_LETTER; }

// A missing control is skipped, so ids that belong to other pages' templates do nothing here.
void ShowControl(HWND page, int id, bool shown) {
    if (HWND control = GetDlgItem(page, id)) ShowWindow(control, shown ? SW_SHOW : SW_HIDE);
}

void EnableControl(HWND page, int id, bool enabled) {
    if (HWND control = GetDlgItem(page, id)) EnableWindow(control, enabled ? TRUE : FALSE);
}

// The collation picture for the copies' order.
UINT CollationPicture(const UiContext* context) {
    // OppositeSide values other than 0 and 1 show the plain collated picture whatever the collate
    // setting is. For example, OppositeSide 1 with collate off gives IDB_UNCOLLATED_REVERSE.
    const INT16 reverse = context->priv->OppositeSide;
    const bool collated = context->pub->dmCollate == DMCOLLATE_TRUE;
    if (reverse != 0 && reverse != 1) return IDB_COLLATED;
    if (reverse) return collated ? IDB_COLLATED_REVERSE : IDB_UNCOLLATED_REVERSE;
    return collated ? IDB_COLLATED : IDB_UNCOLLATED;
}

// The bitmap drawn at its own size, centred in the rectangle.
void DrawCentred(HDC dc, HMODULE module, UINT id, const RECT& rect) {
    // Draws at the bitmap's own size, because the destination is exactly width by height.
    if (!module) return;
    HBITMAP bitmap = LoadBitmapW(module, MAKEINTRESOURCEW(id));
    if (!bitmap) return;
    LONG width = 0, height = 0;
    GetBitmapSize(bitmap, &width, &height);
    // For example, a 100-pixel-wide bitmap in a 140-pixel-wide rectangle starts 20 pixels in. A
    // bitmap larger than the rectangle gets a negative offset and overflows both sides equally.
    const int left = rect.left + (int(rect.right - rect.left) - int(width)) / 2;
    const int top = rect.top + (int(rect.bottom - rect.top) - int(height)) / 2;
    DrawBitmapStretched(dc, bitmap, left, top, left + int(width), top + int(height));
    // The bitmap was loaded here and so is freed here.
    DeleteObject(bitmap);
}

}  // namespace

// Each sheet on the thread has its own slot, so this returns the basic page state of the current
// sheet.
BasicPageState& BasicPageState::Instance() {
    return SlotState<BasicPageState>(ThreadPageTable::Instance().CurrentSlot().basic);
}

INT_PTR CALLBACK BasicPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
    // The context must be kept before Handle runs, because Handle reads it back from the page and
    // answers 0 without it.
    if (message == WM_INITDIALOG) KeepPageContext(page, lParam);
    return BasicPageState::Instance().Handle(page, message, wParam, lParam);
}

INT_PTR BasicPageState::Handle(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
    UiContext* context = UiContextOfPage(page);
    // Messages that arrive without a full context, including those before WM_INITDIALOG, get the
    // default answer.
    if (!context || !context->pub || !context->priv) return 0;
    switch (message) {
        case WM_INITDIALOG:
            Initialise(page, context);
            // TRUE lets the dialog manager set the default focus.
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
            // Both the favourites list and the paper page's list are measured here, each at least
            // 16 pixels high.
            if (item && (item->CtlID == IDC_BASIC_FAVORITES || item->CtlID == kPaperListId))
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
            // Mouse moves are passed to each note's tooltip so the tip can appear over its icon.
            if (duplexTip_) RefreshNoteTooltip(page, duplexTip_, message, IDC_BASIC_DUPLEX_NOTE);
            if (reverseTip_) RefreshNoteTooltip(page, reverseTip_, message, IDC_BASIC_REVERSE_NOTE);
            return 0;
        case WM_DESTROY:
            // The tooltips go with the page that owns them.
            duplexTip_ = reverseTip_ = nullptr;
            page_ = nullptr;
            return 0;
        default:
            return 0;
    }
}

void BasicPageState::SetLabels(HWND page, UiContext* context) {
    HMODULE dll = context->languageDll;
    SetControlTexts(page, dll, IDS_BASIC_TITLE, kLabels);
}

// Attaches the wrappers to the page's controls. This must run before LoadControls, which sets
// their values. Each tooltip handle, group and box is reset before it is attached, so nothing from
// an earlier page stays bound.
void BasicPageState::Bind(HWND page) {
    duplexTip_ = reverseTip_ = nullptr;
    for (int note : {IDC_BASIC_DUPLEX_NOTE, IDC_BASIC_REVERSE_NOTE}) {
        // A template without a note control gets no icon and no tooltip. The tooltip handle stays
        // null, and Handle and OnNotify then skip it.
        if (!GetDlgItem(page, note)) continue;
        ShowHelpIcon(page, note);
        (note == IDC_BASIC_DUPLEX_NOTE ? duplexTip_ : reverseTip_) = CreateToolTip(page, note);
    }
    copiesEdit_.Attach(page, IDC_BASIC_COPIES);
    // The edit and the spin both take 1 to 999, with no decimals.
    copiesEdit_.SetRange(FloatRange(float(kMinCopies), float(kMaxCopies)));
    copiesEdit_.SetDecimals(0);
    copiesEdit_.SetMaxLength(kCopiesDigits);
    SendMessageW(copiesEdit_.Window(), EM_LIMITTEXT, kCopiesDigits, 0);
    copiesSpin_.Attach(page, IDC_BASIC_COPIES_SPIN);
    copiesSpin_.SetBuddy(&copiesEdit_);
    SendMessageW(copiesSpin_.Window(), UDM_SETRANGE32, kMinCopies, kMaxCopies);
    save_.Attach(page, IDC_BASIC_SAVE);
    delete_.Attach(page, IDC_BASIC_DELETE);
    favorites_.Attach(page, IDC_BASIC_FAVORITES);
    favorites_.LimitText(SETTINGS_MAX_NAMES);

    duplexGroup_ = RadioGroup();
    duplexGroup_.Attach(page, IDC_BASIC_ONE_SIDED);
    for (CheckGroup* button : {&oneSided_, &longEdge_, &shortEdge_}) *button = CheckGroup();
    oneSided_.Attach(page, IDC_BASIC_ONE_SIDED);
    longEdge_.Attach(page, IDC_BASIC_LONG_EDGE);
    shortEdge_.Attach(page, IDC_BASIC_SHORT_EDGE);
    // The three duplex buttons form one radio group, which is selected by control id.
    for (CheckGroup* button : {&oneSided_, &longEdge_, &shortEdge_}) duplexGroup_.Add(button);

    resolutionGroup_ = RadioGroup();
    resolutionGroup_.Attach(page, IDC_BASIC_600DPI);
    for (CheckGroup* button : {&dpi600_, &dpi1200_}) *button = CheckGroup();
    dpi600_.Attach(page, IDC_BASIC_600DPI);
    dpi1200_.Attach(page, IDC_BASIC_1200DPI);
    resolutionGroup_.Add(&dpi600_);
    resolutionGroup_.Add(&dpi1200_);

    for (CheckGroup* box : {&collate_, &reverse_, &economy_}) *box = CheckGroup();
    collate_.Attach(page, IDC_BASIC_COLLATE);
    reverse_.Attach(page, IDC_BASIC_REVERSE);
    economy_.Attach(page, IDC_BASIC_SWITCH);
}

// Order matters here. Labels come first, then the store and its defaults, then Bind. The list is
// filled and the controls are loaded from the context after that. The remembered name and the
// tracker are set last, so they reflect what is shown.
void BasicPageState::Initialise(HWND page, UiContext* context) {
    page_ = page;
    SetLabels(page, context);

    // A new store is made each time the page starts. EnsureFile runs before anything is listed or
    // saved.
    store_ = StoreRef(new UiParamStore());
    store_->EnsureFile();
    const std::u16string untitled = UntitledName(context);
    std::u16string defaultName;
    auto shared = std::make_unique<UiContext>();
    // The shared context holds the defaults' settings, and its favourite name is the default name.
    const bool haveShared = GetSharedContextHolder().Get(shared.get()) != FALSE;
    if (haveShared) defaultName = shared->priv->FavoriteName;

    // The default name on settings that are not the defaults' names them untitled.
    if (!defaultName.empty() && defaultName == context->priv->FavoriteName &&
        (context->pub->dmPaperSize != CountryPaper() || context->pub->dmDuplex != DMDUP_SIMPLEX ||
         context->pub->dmDefaultSource != DMBIN_AUTO))
        SetFavoriteName(context, untitled);

    // The defaults are saved under their name when the store lacks them, and the current settings
    // under their own name. Both can then be found in the list that FillFavorites builds.
    if (haveShared && !defaultName.empty() && !StoreHoldsName(store_.get(), defaultName))
        store_->Save(defaultName.c_str(), shared.get(), 0);
    const std::u16string current = context->priv->FavoriteName;
    if (!current.empty() && current != untitled && !StoreHoldsName(store_.get(), current)) store_->Save(current.c_str(), context, 0);

    Bind(page);
    // The paper page's source control is disabled while this page is in use.
    PaperPageState::Instance().SetSourceEnabled(false);
    FillFavorites(context);
    save_.Enable(FALSE);
    delete_.Enable(FALSE);
    selecting_ = false;
    LoadControls(context);
    rememberedName_ = FavoriteText();
    // The tracker is created once and reset to the loaded settings. OnSetActive compares against
    // its capture to notice changes made on other pages.
    if (!tracker_) tracker_ = std::make_unique<SettingsChangeTracker>();
    tracker_->Reset(context);
    tracker_->SetMode(1);
    // lastPage 1 marks this page as the last one shown; OnSetActive reads it.
    context->lastPage = 1;
}

// Two-sided is allowed only for plain media, without reverse order or the booklet layout, and on a
// paper for which the checker reports no long-edge conflict, that is -1.
bool BasicPageState::ComputeDuplexAllowed(UiContext* context) const {
    ConstraintChecker checker(context);
    return context->pub->dmMediaType == DMMEDIA_STANDARD && context->priv->OppositeSide == 0 &&
           context->priv->MultipleUp != kBookletNup &&
           checker.DuplexConflict(context->pub->dmPaperSize, DMDUP_VERTICAL) == -1;
}

// The note icon is shown exactly when the two-sided buttons are disabled.
void BasicPageState::ShowDuplexState(bool allowed) {
    duplexGroup_.Enable(allowed ? TRUE : FALSE);
    ShowControl(page_, IDC_BASIC_DUPLEX_NOTE, !allowed);
}

void BasicPageState::ShowReverseState(UiContext* context) {
    // Reverse order is locked for any dmDuplex above DMDUP_SIMPLEX, or when the private Duplex is
    // 5.
    const bool locked = context->pub->dmDuplex > DMDUP_SIMPLEX || context->priv->Duplex == 5;
    reverse_.Enable(locked ? FALSE : TRUE);
    ShowControl(page_, IDC_BASIC_REVERSE_NOTE, locked);
}

// The picture is picked from duplex and orientation. DMDUP_VERTICAL shows long edge,
// DMDUP_HORIZONTAL or 5 shows short edge, and anything else shows one-sided. Any orientation other
// than portrait uses the landscape pictures.
void BasicPageState::ShowDuplexPicture(UiContext* context) {
    HWND picture = GetDlgItem(page_, IDC_BASIC_DUPLEX_PICTURE);
    if (!picture || !context->bitmapDll) return;
    const bool landscape = context->pub->dmOrientation != DMORIENT_PORTRAIT;
    const short duplex = context->pub->dmDuplex;
    UINT id;
    if (duplex == DMDUP_VERTICAL) {
        id = landscape ? IDB_LANDSCAPE_LONG_EDGE : IDB_PORTRAIT_LONG_EDGE;
    } else if (duplex == DMDUP_HORIZONTAL || duplex == 5) {
        id = landscape ? IDB_LANDSCAPE_SHORT_EDGE : IDB_PORTRAIT_SHORT_EDGE;
    } else {
        id = landscape ? IDB_LANDSCAPE_ONE_SIDED : IDB_PORTRAIT_ONE_SIDED;
    }
    HBITMAP bitmap = LoadBitmapW(context->bitmapDll, MAKEINTRESOURCEW(id));
    // The control hands back the picture it showed, which is ours to free.
    auto old = reinterpret_cast<HBITMAP>(
        SendMessageW(picture, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap)));
    // If the control hands back the same handle just sent, that handle is kept, not freed.
    if (old && old != bitmap) DeleteObject(old);
}

// Shows the context's settings in every control and writes back two corrections: copies below 1
// become 1, and a paper with a duplex conflict forces one-sided.
void BasicPageState::LoadControls(UiContext* context) {
    DEVMODEW* pub = context->pub;
    PrivateDevmode* priv = context->priv;

    // The favourite is selected first, because a name the list lacks makes the context untitled
    // before the other controls are shown.
    SelectFavorite(context);

    if (pub->dmCopies < kMinCopies) pub->dmCopies = kMinCopies;
    copiesEdit_.SetValue(pub->dmCopies);
    SendMessageW(copiesSpin_.Window(), UDM_SETPOS32, 0, pub->dmCopies);

    resolutionGroup_.Select(pub->dmPrintQuality == kHighResolution ? IDC_BASIC_1200DPI : IDC_BASIC_600DPI);

    if (priv->FavoriteName == LoadUiText(context->languageDll, IDS_DEFAULT_SETTINGS_NAME)) {
        duplexGroup_.Enable(TRUE);
        ShowControl(page_, IDC_BASIC_DUPLEX_NOTE, false);
        ShowControl(page_, IDC_BASIC_REVERSE_NOTE, false);
    }

    collate_.SetChecked(pub->dmCollate == DMCOLLATE_TRUE);
    reverse_.SetChecked(priv->OppositeSide != 0);
    economy_.SetChecked(priv->BasicSwitch != 0);

    // Uses the same rule as ComputeDuplexAllowed. The paper check is done separately so that it
    // can also force dmDuplex to one-sided.
    duplexAllowed_ = pub->dmMediaType == DMMEDIA_STANDARD && priv->OppositeSide == 0 && priv->MultipleUp != kBookletNup;
    if (ConstraintChecker(context).DuplexConflict(pub->dmPaperSize, DMDUP_VERTICAL) != -1) {
        pub->dmDuplex = DMDUP_SIMPLEX;
        duplexAllowed_ = false;
    }

    ShowDuplexPicture(context);
    // Any dmDuplex other than vertical or horizontal selects the one-sided button, including 5,
    // which the picture shows as short edge.
    const int duplexButton = pub->dmDuplex == DMDUP_VERTICAL     ? IDC_BASIC_LONG_EDGE
                             : pub->dmDuplex == DMDUP_HORIZONTAL ? IDC_BASIC_SHORT_EDGE
                                                                 : IDC_BASIC_ONE_SIDED;
    duplexGroup_.Select(duplexButton);
    // The paper page's media choice is offered only while printing one-sided.
    PaperPageState::Instance().SetMediaEnabled(duplexButton == IDC_BASIC_ONE_SIDED);
    ShowDuplexState(duplexAllowed_);
    ShowReverseState(context);

    SetDefaultSourceByIndex(priv->SourceTray, context);
    // A read-only sheet disables its controls again after every reload.
    if (context->readOnly) OnShowWindow(context);
}

// Reloads only while the page window still exists.
void BasicPageState::RefreshFromContext(UiContext* context) {
    if (page_ && IsWindow(page_)) LoadControls(context);
}

// Any change to a setting turns the favourite into the untitled one. The edit, the remembered name
// and the context's name all become untitled, and both buttons turn off. Nothing happens when the
// edit already shows that name.
void BasicPageState::MarkUntitled(UiContext* context) {
    const std::u16string untitled = UntitledName(context);
    if (FavoriteText() == untitled) return;
    save_.Enable(FALSE);
    delete_.Enable(FALSE);
    SetFavoriteText(untitled);
    favorites_.SetEditSelection(int(untitled.size()), int(untitled.size()));
    rememberedName_ = untitled;
    SetFavoriteName(context, untitled);
}

// Tells the property sheet that the page changed, which enables its Apply button.
void BasicPageState::Changed() {
    if (page_) SendMessageW(GetParent(page_), PSM_CHANGED, reinterpret_cast<WPARAM>(page_), 0);
}

void BasicPageState::OnCommand(UiContext* context, int id, int code) {
    switch (id) {
        case IDC_BASIC_COPIES:
            // Each keystroke is only validated; the value is committed when the edit loses focus.
            if (code == EN_CHANGE) copiesEdit_.ValidateInput();
            if (code == EN_KILLFOCUS) OnCopiesKillFocus(context);
            return;
        case IDC_BASIC_COLLATE:
        case IDC_BASIC_SWITCH:
            if (code == BN_CLICKED) OnCheckBox(context, id);
            return;
        case IDC_BASIC_REVERSE:
            if (code == BN_CLICKED) OnReverse(context);
            return;
        case IDC_BASIC_600DPI:
        case IDC_BASIC_1200DPI:
            if (code == BN_CLICKED) OnResolution(context, id);
            return;
        case IDC_BASIC_ONE_SIDED:
            if (code == BN_CLICKED) OnOneSided(context);
            return;
        case IDC_BASIC_LONG_EDGE:
        case IDC_BASIC_SHORT_EDGE:
            if (code == BN_CLICKED) OnTwoSided(context, id);
            return;
        case IDC_BASIC_RESTORE:
            if (code == BN_CLICKED) OnRestoreDefaults(context);
            return;
        case IDC_BASIC_SAVE:
            if (code == BN_CLICKED) OnSave(context);
            return;
        case IDC_BASIC_DELETE:
            if (code == BN_CLICKED) OnDelete(context);
            return;
        case IDC_BASIC_FAVORITES:
            switch (code) {
                case CBN_SELCHANGE:
                    OnFavoriteChosen(context);
                    // After a choice or typing, the tracker captures the settings, so later
                    // comparisons start from them.
                    if (tracker_) tracker_->Capture(context);
                    break;
                case CBN_EDITCHANGE:
                    OnFavoriteTyped(context);
                    if (tracker_) tracker_->Capture(context);
                    break;
                case CBN_KILLFOCUS: OnFavoriteKillFocus(context); break;
                // Opening the list clears the flag, so a close-up without a choice restores the
                // name.
                case CBN_DROPDOWN: selecting_ = false; break;
                case CBN_CLOSEUP: OnFavoriteCloseUp(context); break;
                case CBN_SELENDCANCEL: OnFavoriteSelEndCancel(context); break;
                default: break;
            }
            return;
        default:
            return;
    }
}

// Values below 1 are raised to 1 and shown. Values above 999, or equal to the current value,
// change nothing. For example, 0 becomes 1, while 1500 leaves dmCopies as it was.
void BasicPageState::OnCopiesKillFocus(UiContext* context) {
    int value = 0;
    if (copiesEdit_.GetValue(value) != 1) return;
    if (value < kMinCopies) {
        value = kMinCopies;
        copiesEdit_.SetValue(value);
    }
    if (value > kMaxCopies || value == context->pub->dmCopies) return;
    context->pub->dmCopies = short(value);
    SendMessageW(copiesSpin_.Window(), UDM_SETPOS32, 0, value);
    collate_.Enable(TRUE);
    MarkUntitled(context);
    Changed();
}

// Handles UDN_DELTAPOS. The spin wrapper steps the buddy edit itself, and the edit's value is then
// copied into dmCopies. A zero delta, a refused step or an unreadable edit does nothing.
void BasicPageState::OnSpin(UiContext* context, const NMUPDOWN* change) {
    if (!change || change->iDelta == 0) return;
    if (!copiesSpin_.Step(change->iDelta > 0)) return;
    int value = 0;
    if (copiesEdit_.GetValue(value) != 1) return;
    MarkUntitled(context);
    context->pub->dmCopies = short(value);
    Changed();
}

// The box is toggled from its current state, and the setting follows it: collate goes into
// dmCollate, the other box into BasicSwitch.
void BasicPageState::OnCheckBox(UiContext* context, int id) {
    CheckGroup& box = id == IDC_BASIC_COLLATE ? collate_ : economy_;
    const bool on = !box.IsChecked();
    box.SetChecked(on);
    if (id == IDC_BASIC_COLLATE) {
        context->pub->dmCollate = on ? DMCOLLATE_TRUE : DMCOLLATE_FALSE;
    } else {
        context->priv->BasicSwitch = on ? 1 : 0;
    }
    MarkUntitled(context);
    Changed();
    // Only collation changes the collation picture.
    if (id == IDC_BASIC_COLLATE) InvalidateRect(GetDlgItem(page_, IDC_BASIC_COLLATION_PICTURE), nullptr, TRUE);
}

void BasicPageState::OnReverse(UiContext* context) {
    const bool on = !reverse_.IsChecked();
    reverse_.SetChecked(on);
    context->priv->OppositeSide = on ? 1 : 0;
    // Turning reverse order on always locks two-sided; turning it off lets the full rule decide.
    duplexAllowed_ = on ? false : ComputeDuplexAllowed(context);
    ShowDuplexState(duplexAllowed_);
    MarkUntitled(context);
    Changed();
    // The collation picture also shows reverse order.
    InvalidateRect(GetDlgItem(page_, IDC_BASIC_COLLATION_PICTURE), nullptr, TRUE);
}

// dmPrintQuality is set even when the button was already checked. Only a change of selection marks
// the settings untitled and changed.
void BasicPageState::OnResolution(UiContext* context, int id) {
    context->pub->dmPrintQuality = id == IDC_BASIC_1200DPI ? kHighResolution : kLowResolution;
    if (IsDlgButtonChecked(page_, id) == BST_CHECKED) return;
    resolutionGroup_.Select(id);
    MarkUntitled(context);
    Changed();
}

// Does nothing when the job is already one-sided. Otherwise it enables the media choice and
// reverse order again.
void BasicPageState::OnOneSided(UiContext* context) {
    if (context->pub->dmDuplex == DMDUP_SIMPLEX) return;
    duplexGroup_.Select(IDC_BASIC_ONE_SIDED);
    context->pub->dmDuplex = DMDUP_SIMPLEX;
    MarkUntitled(context);
    Changed();
    PaperPageState::Instance().SetMediaEnabled(true);
    reverse_.Enable(TRUE);
    ShowControl(page_, IDC_BASIC_REVERSE_NOTE, false);
    ShowDuplexPicture(context);
}

void BasicPageState::OnTwoSided(UiContext* context, int id) {
    // Long edge maps to DMDUP_VERTICAL and short edge to DMDUP_HORIZONTAL.
    const short duplex = id == IDC_BASIC_LONG_EDGE ? DMDUP_VERTICAL : DMDUP_HORIZONTAL;
    if (context->pub->dmDuplex == duplex) return;
    ConstraintChecker checker(context);
    // -1 from DuplexConflict means the paper can be printed on both sides with that binding.
    const bool printable = checker.DuplexConflict(context->pub->dmPaperSize, duplex) == -1;
    // A refused click changes nothing but the return to one side.
    if (printable && context->priv->MultipleUp != kBookletNup) {
        // Two-sided forces plain media and disables both the media choice and reverse order.
        context->pub->dmMediaType = DMMEDIA_STANDARD;
        PaperPageState::Instance().SetMediaEnabled(false);
        MarkUntitled(context);
        reverse_.Enable(FALSE);
        ShowControl(page_, IDC_BASIC_REVERSE_NOTE, true);
        duplexGroup_.Select(id);
        context->pub->dmDuplex = duplex;
        ShowDuplexPicture(context);
        Changed();
        return;
    }
    // The checker's message names the layout when the paper allows two sides, and the paper
    // otherwise.
    if (printable) {
        checker.ShowLayoutConflict(page_);
    } else {
        checker.ShowPaperConflict(page_);
    }
    duplexGroup_.Select(IDC_BASIC_ONE_SIDED);
    context->pub->dmDuplex = DMDUP_SIMPLEX;
    MarkUntitled(context);
}

// Restores copies, duplex, collation, resolution, reverse order and the switch from the default
// favourite. All other settings are kept.
void BasicPageState::OnRestoreDefaults(UiContext* context) {
    const std::u16string defaultName = LoadUiText(context->languageDll, IDS_DEFAULT_FAVORITE);
    SetFavoriteName(context, defaultName);
    // The scratch settings start as the driver's defaults, so that a default
    // favourite that cannot be loaded restores those.
    auto scratch = std::make_unique<UiContext>();
    // The scratch context points at its own devmode, so SetDevmodeDefaults and Load write there
    // and not into the sheet's settings.
    scratch->pub = &scratch->devmode.pub;
    scratch->priv = &scratch->devmode.priv;
    SetDevmodeDefaults(&scratch->devmode, context->driverName, context->driverName);
    if (!defaultName.empty() && store_.get()) store_->Load(defaultName.c_str(), scratch.get(), 0);
    context->pub->dmCopies = scratch->pub->dmCopies;
    context->pub->dmDuplex = scratch->pub->dmDuplex;
    // The private Duplex copy is set to match dmDuplex.
    context->priv->Duplex = scratch->pub->dmDuplex;
    context->pub->dmCollate = scratch->pub->dmCollate;
    context->pub->dmPrintQuality = scratch->pub->dmPrintQuality;
    context->priv->OppositeSide = scratch->priv->OppositeSide;
    context->priv->BasicSwitch = scratch->priv->BasicSwitch;
    if (FavoriteText() != defaultName) SetFavoriteName(context, UntitledName(context));
    save_.Enable(FALSE);
    delete_.Enable(FALSE);
    LoadControls(context);
    InvalidateRect(GetDlgItem(page_, IDC_BASIC_COLLATION_PICTURE), nullptr, TRUE);
    Changed();
    if (HWND button = GetDlgItem(page_, IDC_BASIC_RESTORE)) SetFocus(button);
}

// Tooltip requests are answered first, then the copies spin, then the property sheet's
// notifications.
INT_PTR BasicPageState::OnNotify(UiContext* context, NMHDR* header) {
    if (!header) return 0;
    if (header->hwndFrom && (header->hwndFrom == duplexTip_ || header->hwndFrom == reverseTip_)) {
        if (header->code == TTN_GETDISPINFOW) OnTooltipText(context, reinterpret_cast<NMTTDISPINFOW*>(header));
        return 0;
    }
    if (header->idFrom == IDC_BASIC_COPIES_SPIN && header->code == UDN_DELTAPOS) {
        OnSpin(context, reinterpret_cast<const NMUPDOWN*>(header));
        return 0;
    }
    switch (header->code) {
        case PSN_SETACTIVE:
            OnSetActive(context);
            // A result of 0 accepts the activation.
            SetWindowLongPtrW(page_, DWLP_MSGRESULT, 0);
            return TRUE;
        case PSN_KILLACTIVE:
            // OnKillActive sets DWLP_MSGRESULT itself.
            return OnKillActive(context);
        case PSN_APPLY:
            return ApplyPageSettings(page_, context);
        case PSN_RESET:
            // Cancelling the sheet marks the settings as not applied.
            context->applied = FALSE;
            return 0;
        case PSN_HELP:
            ShowHelpTopic(page_, kPageHelpTopic, context->driverName);
            return 0;
        default:
            return 0;
    }
}

// The text is kept in tipText_, so the pointer handed to the tooltip stays valid after this
// returns. A null hinst makes the tooltip read lpszText as a string.
void BasicPageState::OnTooltipText(UiContext* context, NMTTDISPINFOW* info) {
    tipText_ = info->hdr.hwndFrom == duplexTip_ ? DuplexNoteText(context) : ReverseNoteText(context);
    info->szText[0] = 0;
    info->hinst = nullptr;
    info->lpszText = tipText_.data();
}

void BasicPageState::OnSetActive(UiContext* context) {
    // When arriving from another page, settings that differ from the captured ones turn the
    // favourite untitled, and the new settings are captured.
    if (context->lastPage != 1 && tracker_) {
        tracker_->SetMode(1);
        if (tracker_->Compare(1, context) == TRACKER_CHANGED) {
            MarkUntitled(context);
            tracker_->Capture(context);
        }
    }
    context->lastPage = 1;
    // Two-sided is checked again on every activation, because other pages may change the media,
    // layout or paper.
    duplexAllowed_ = ComputeDuplexAllowed(context);
    ShowDuplexState(duplexAllowed_);
    ShowDuplexPicture(context);
}

// Checks copies before leaving the page. An empty edit restores the old value, warns, and keeps
// the page by writing TRUE into DWLP_MSGRESULT. An unreadable or out-of-range value is restored
// without a message. A new valid value is stored.
INT_PTR BasicPageState::OnKillActive(UiContext* context) {
    if (tracker_) tracker_->SetMode(0);
    BOOL read = FALSE;
    // GetDlgItemInt reads the text as unsigned; if that fails, the edit wrapper's own parse is
    // tried.
    int value = int(GetDlgItemInt(page_, IDC_BASIC_COPIES, &read, FALSE));
    bool known = read != FALSE;
    if (!known) known = copiesEdit_.GetValue(value) == 1;
    WCHAR text[kEditTextChars] = {};
    GetDlgItemTextW(page_, IDC_BASIC_COPIES, text, kEditTextChars);
    BOOL keepPage = FALSE;
    if (text[0] == 0) {
        copiesEdit_.SetValue(context->pub->dmCopies);
        UiMessage(page_, IDS_EMPTY_COPIES).ShowWarningFromDialog();
        keepPage = TRUE;
    } else if (!known || value < kMinCopies || value > kMaxCopies) {
        copiesEdit_.SetValue(context->pub->dmCopies);
    } else if (value != context->pub->dmCopies) {
        context->pub->dmCopies = short(value);
        copiesEdit_.SetValue(value);
        Changed();
    }
    SetWindowLongPtrW(page_, DWLP_MSGRESULT, keepPage);
    return TRUE;
}

// Fills the control with the button face colour, then centres its picture in it. The banner comes
// from the language DLL and every other picture from the bitmap DLL. Controls with no picture are
// left untouched.
void BasicPageState::OnDrawItem(UiContext* context, const DRAWITEMSTRUCT* item) {
    if (!item) return;
    UINT id = 0;
    HMODULE module = context->bitmapDll;
    switch (item->CtlID) {
        case IDC_BASIC_LOGO:
            id = IDB_BANNER;
            module = context->languageDll;
            break;
        case IDC_BASIC_COLLATION_PICTURE: id = CollationPicture(context); break;
        case kFeedPicture:
            // FeedOrient 0 or 1 shows the portrait picture; any other value shows the landscape
            // feed.
            id = context->priv->FeedOrient != 0 && context->priv->FeedOrient != 1 ? IDB_FEED_LANDSCAPE
                                                                                 : IDB_PORTRAIT_LONG_EDGE;
            break;
        default:
            for (const FixedPicture& picture : kFixedPictures) {
                if (int(item->CtlID) == picture.control) id = picture.bitmap;
            }
            break;
    }
    if (id == 0) return;
    FillRect(item->hDC, &item->rcItem, GetSysColorBrush(COLOR_BTNFACE));
    DrawCentred(item->hDC, module, id, item->rcItem);
}

// Opens the topic listed for the control. Each control appears at most once in the table.
void BasicPageState::OnHelp(UiContext* context, const HELPINFO* help) {
    if (!help) return;
    for (const HelpTopic& topic : kHelpTopics) {
        if (topic.control == help->iCtrlId) ShowHelpTopic(page_, topic.topic, context->driverName);
    }
}

// Only a read-only sheet changes anything: its listed controls are disabled each time this runs.
void BasicPageState::OnShowWindow(UiContext* context) {
    if (!context->readOnly) return;
    for (int id : kReadOnlyDisabled) EnableControl(page_, id, false);
}
