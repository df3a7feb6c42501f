// The paper and quality page (paperpagestate.h).
#include "ui/ui/pages/paperpagestate.h"

#include <commctrl.h>
#include <prsht.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <vector>

#include "pcl6/intrface/util.h"
#include "ui/res/uires.h"
#include "ui/ui/choicemaps.h"
#include "ui/ui/combohelpers.h"
#include "ui/ui/constraintchecker.h"
#include "ui/ui/custompapersize.h"
#include "ui/ui/pagepictures.h"
#include "ui/ui/pages/basicpage.h"
#include "ui/ui/pages/custompaperdialog.h"
#include "ui/ui/pages/basicpagetext.h"
#include "ui/ui/papertable.h"
#include "ui/ui/resdll.h"
#include "ui/ui/resstrings.h"
#include "ui/ui/settingsstore.h"
#include "ui/ui/sheets.h"
#include "ui/ui/tooltip.h"
#include "ui/ui/uimessagebox.h"

namespace {

// The last page marker of this page.
constexpr INT kPaperPageMarker = 2;
constexpr DWORD kPageHelpTopic = 512;
// Only A5 lets the user choose the feed edge. ShowFeed enables the feed buttons for it alone, and
// the feed tooltip explains this for any other paper.
constexpr short kA5 = DMPAPER_A5;
// Media types that leave the source free: plain and recycled paper.
constexpr short kRecycledMedia = 264;
// Used both as the value stored in SourceTray and as the source list's index, so it must stay
// equal to the position of the manual entry in kSources.
constexpr INT16 kManualFeed = 1;
// The paper list's drop-down width, at least, in pixels.
constexpr int kMinDroppedWidth = 180;
// A custom length shown in inches is cut to what 14 inches shows as.
constexpr INT16 kLongestInchDots = 8409;
// CustomPaperListText puts this value in place of any inch height at or above kLongestInchDots
// before converting it. Every such length therefore shows the same text.
constexpr INT16 kLongestInchShown = 8402;

// Pairs each control with the string that labels it. SetLabels loads them all from the language
// DLL, together with the page title.
constexpr ControlText kLabels[] = {
    {IDC_PAPER_GROUP, IDS_PAPER_GROUP},           {IDC_PAPER_SIZE_LABEL, IDS_PAPER_SIZE_LABEL},
    {IDC_PAPER_MEDIA_LABEL, IDS_PAPER_MEDIA_LABEL}, {IDC_PAPER_SOURCE_GROUP, IDS_PAPER_SOURCE_GROUP},
    {IDC_PAPER_FEED_GROUP, IDS_PAPER_FEED_GROUP}, {IDC_PAPER_SOURCE_LABEL, IDS_PAPER_SOURCE_LABEL},
    {IDC_PAPER_FEED_SHORT, IDS_PAPER_FEED_SHORT}, {IDC_PAPER_FEED_LONG, IDS_PAPER_FEED_LONG},
    {IDC_PAPER_CUSTOM, IDS_PAPER_CUSTOM},         {IDC_PAPER_RESTORE, IDS_BASIC_RESTORE},
};

// Maps a control to the help topic WM_HELP opens for it.
struct HelpTopic {
    int control;
    DWORD topic;
};
// OnHelp scans every entry, so a control listed twice would open two topics. Several controls
// share one topic here.
constexpr HelpTopic kHelpTopics[] = {
    {IDC_PAPER_SIZE, 1157},      {IDC_PAPER_MEDIA, 1157},    {IDC_PAPER_CUSTOM, 1157}, {IDC_PAPER_SOURCE, 1158},
    {IDC_PAPER_FEED_SHORT, 1158}, {IDC_PAPER_FEED_LONG, 1158}, {IDC_PAPER_RESTORE, 2002},
};

// The last value of each entry is what the page compares with dmMediaType: 1 is DMMEDIA_STANDARD
// and 264 is kRecycledMedia. FindByData looks entries up by that value, and restoring defaults
// selects entry 0 as plain paper.
constexpr ComboTableEntry kMedia[] = {
    {IDS_MEDIA_PLAIN, 0, 1},   {IDS_MEDIA_THICK, 0, 257}, {IDS_MEDIA_TRANSPARENCY, 0, 258},
    {IDS_MEDIA_LABELS, 0, 259}, {IDS_MEDIA_THIN, 0, 263},  {IDS_MEDIA_BOND, 0, 2},
    {IDS_MEDIA_RECYCLED, 0, 264},
};
// The position of each entry is the SourceTray value itself. OnSourceChosen stores the selected
// index directly and ShowSource selects by the stored value, so reordering this table changes the
// meaning of saved trays.
constexpr ComboTableEntry kSources[] = {{IDS_BIN_AUTO, 0, 0}, {IDS_BIN_MANUAL, 0, 1}, {IDS_BIN_TRAY1, 0, 2}};

// The last paper chosen on this page, for the process.
std::atomic<short> g_LastPaper{DMPAPER_A4};

// The fallback paper for step 2 of SyncPaperSize and for OnRestoreDefaults: A4 where IsA4Country
// says so, else Letter.
short CountryPaper() { return IsA4Country() ? DMPAPER_A4 : DMPAPER_LETTER; }

// A control the dialog lacks is skipped, since GetDlgItem then yields null.
void ShowControl(HWND page, int id, bool shown) {
    if (HWND control = GetDlgItem(page, id)) ShowWindow(control, shown ? SW_SHOW : SW_HIDE);
}

// Two-sided printing refuses every paper type but plain and recycled paper.
bool MediaAllowedWith(short media, short duplex) {
    // Any duplex value up to DMDUP_SIMPLEX, including 0, counts as one-sided and allows every
    // media type.
    if (duplex <= DMDUP_SIMPLEX) return true;
    return media == DMMEDIA_STANDARD || media == kRecycledMedia;
}

// Modal error box owned by the page.
void ShowError(HWND page, LPCWSTR text, LPCWSTR caption) { UiMessageBox(page, text, caption, MB_OK | MB_ICONERROR); }

}  // namespace

// Builds the paper list's text for a saved custom size as name(width × height unit). With D dots
// per inch: a width of D dots in inches is 100 hundredths and shows as 1.00, while in millimetres
// it is 254 tenths and shows as 25.4.
std::u16string CustomPaperListText(LPCWSTR name, INT16 widthDots, INT16 heightDots, INT32 unit, LPCWSTR unitText,
                                   bool decimalComma) {
    WCHAR text[128] = {};
    const WCHAR* form;
    int width, height;
    // Unit 2 is treated as inches. Every other unit value is shown in millimetres.
    if (unit == 2) {
        // Hundredths of an inch.
        if (heightDots >= kLongestInchDots) heightDots = kLongestInchShown;
        // Adding 0.5 before truncation rounds non-negative sizes to the nearest hundredth. The
        // /100 and %100 then split the value into whole and fraction for %d.%02d.
        width = int(widthDots * 100.0 / CUSTOM_PAPER_DOTS_PER_INCH + 0.5);
        height = int(heightDots * 100.0 / CUSTOM_PAPER_DOTS_PER_INCH + 0.5);
        // decimalComma swaps the point for a comma. The same form serves both width and height.
        form = decimalComma ? u"%s(%d,%02d \u00d7 %d,%02d %s)" : u"%s(%d.%02d \u00d7 %d.%02d %s)";
        wsprintfW(text, form, name, width / 100, width % 100, height / 100, height % 100, unitText);
    } else {
        // Tenths of a millimetre.
        width = int(widthDots * 10 * 25.4 / CUSTOM_PAPER_DOTS_PER_INCH + 0.5);
        height = int(heightDots * 10 * 25.4 / CUSTOM_PAPER_DOTS_PER_INCH + 0.5);
        form = decimalComma ? u"%s(%d,%01d \u00d7 %d,%01d %s)" : u"%s(%d.%01d \u00d7 %d.%01d %s)";
        wsprintfW(text, form, name, width / 10, width % 10, height / 10, height % 10, unitText);
    }
    return text;
}

// Keeps the last chosen paper only if one exists (positive) and a context-free checker reports no
// two-sided conflict (-1) for it. Otherwise it falls back to the country's paper, which is not
// checked.
short TwoSidedFallbackPaper(short lastPaper, short duplex, short countryPaper) {
    const bool lastFits = lastPaper > 0 && ConstraintChecker(nullptr).DuplexConflict(lastPaper, duplex) == -1;
    return lastFits ? lastPaper : countryPaper;
}

// The state lives in the current thread's page slot, so each sheet thread has its own and it
// outlives any one dialog window.
PaperPageState& PaperPageState::Instance() {
    return SlotState<PaperPageState>(ThreadPageTable::Instance().CurrentSlot().paper);
}

// The context is stored before Handle runs, so UiContextOfPage already finds it for WM_INITDIALOG
// itself.
INT_PTR CALLBACK PaperQualityPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) KeepPageContext(page, lParam);
    return PaperPageState::Instance().Handle(page, message, wParam, lParam);
}

// Messages arriving before the context is stored, or without both devmode parts, are ignored with
// 0.
INT_PTR PaperPageState::Handle(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
    UiContext* context = UiContextOfPage(page);
    if (!context || !context->pub || !context->priv) return 0;
    switch (message) {
        case WM_INITDIALOG:
            Initialise(page, context);
            return TRUE;
        case WM_COMMAND:
            // bound_ is false until Initialise has filled every list, so notifications sent while
            // filling, or after a failed start, never reach the handlers.
            if (bound_) OnCommand(context, LOWORD(wParam), HIWORD(wParam));
            return 0;
        case WM_NOTIFY:
            return OnNotify(context, reinterpret_cast<NMHDR*>(lParam));
        case WM_DRAWITEM:
            OnDrawItem(context, reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
            // TRUE tells the dialog manager the owner-drawn picture was handled.
            return TRUE;
        case WM_HELP:
            OnHelp(context, reinterpret_cast<const HELPINFO*>(lParam));
            return TRUE;
        case WM_SHOWWINDOW:
            // A read-only sheet cannot restore defaults. This runs on every show because the page
            // can be shown more than once.
            if (context->readOnly) EnableWindow(GetDlgItem(page, IDC_PAPER_RESTORE), FALSE);
            return 0;
        case WM_MOUSEMOVE:
            // Each note icon's tooltip gets the mouse message so it can pop up over its note.
            if (mediaTip_) RefreshNoteTooltip(page, mediaTip_, message, IDC_PAPER_MEDIA_NOTE);
            if (sourceTip_) RefreshNoteTooltip(page, sourceTip_, message, IDC_PAPER_SOURCE_NOTE);
            if (feedTip_) RefreshNoteTooltip(page, feedTip_, message, IDC_PAPER_FEED_NOTE);
            return 0;
        case WM_DESTROY:
            // The state survives in the thread slot, so window handles are dropped here. Clearing
            // bound_ makes a later SyncPaperSize do nothing until the next WM_INITDIALOG.
            mediaTip_ = sourceTip_ = feedTip_ = nullptr;
            page_ = nullptr;
            bound_ = false;
            return 0;
        default:
            return 0;
    }
}

void PaperPageState::SetLabels(HWND page, UiContext* context) {
    HMODULE dll = context->languageDll;
    SetControlTexts(page, dll, IDS_PAPER_TITLE, kLabels);
}

// The groups are rebuilt from scratch because this state object is reused by later page windows.
// The feed buttons start on the short edge and disabled, and ShowFeed later enables them only for
// A5.
void PaperPageState::Bind(HWND page) {
    papers_.Attach(page, IDC_PAPER_SIZE);
    media_.Attach(page, IDC_PAPER_MEDIA);
    sources_.Attach(page, IDC_PAPER_SOURCE);
    feed_ = RadioGroup();
    feed_.Attach(page, IDC_PAPER_FEED_SHORT);
    feedShort_ = CheckGroup();
    feedLong_ = CheckGroup();
    feedShort_.Attach(page, IDC_PAPER_FEED_SHORT);
    feedLong_.Attach(page, IDC_PAPER_FEED_LONG);
    feed_.Add(&feedShort_);
    feed_.Add(&feedLong_);
    feed_.Select(IDC_PAPER_FEED_SHORT);
    feed_.Enable(FALSE);
    mediaTip_ = sourceTip_ = feedTip_ = nullptr;
    // Notes missing from the dialog are skipped and leave their tooltip null. The chained
    // conditional assigns each new tooltip to the member for its note.
    for (int note : {IDC_PAPER_MEDIA_NOTE, IDC_PAPER_SOURCE_NOTE, IDC_PAPER_FEED_NOTE}) {
        if (!GetDlgItem(page, note)) continue;
        ShowHelpIcon(page, note);
        HWND tip = CreateToolTip(page, note);
        (note == IDC_PAPER_MEDIA_NOTE ? mediaTip_ : note == IDC_PAPER_SOURCE_NOTE ? sourceTip_ : feedTip_) = tip;
    }
}

// If the custom size file cannot be made, the page shows an error and stops with bound_ false, so
// its commands and SyncPaperSize stay inert. bound_ is set only after Bind and the list fills,
// because SyncPaperSize returns early without it.
void PaperPageState::Initialise(HWND page, UiContext* context) {
    page_ = page;
    bound_ = false;
    SetLabels(page, context);
    CustomSizeStore store;
    if (!store.EnsureFile()) {
        ShowError(page, u"Initialize paper error.", u"Paper");
        return;
    }
    // Marking this page as the last one shown stops the first PSN_SETACTIVE from syncing a second
    // time.
    context->lastPage = kPaperPageMarker;
    SetClassLongPtrW(page, GCLP_HCURSOR, 0);
    Bind(page);
    FillPapers(context);
    FillComboFromTable(page, IDC_PAPER_MEDIA, int(std::size(kMedia)), kMedia, 0);
    FillComboFromTable(page, IDC_PAPER_SOURCE, int(std::size(kSources)), kSources, 0);
    bound_ = true;
    SyncPaperSize(context);
}

// Refills the paper list from nothing: table papers first, then saved custom sizes, each item's
// data being its paper code. The reset keeps a refill after the custom paper dialog from
// duplicating entries.
void PaperPageState::FillPapers(UiContext* context) {
    papers_.Reset();
    for (const PaperTableEntry& paper : g_PaperTable) {
        const std::u16string name = LoadUiText(context->languageDll, paper.nameId);
        const int index = papers_.Insert(-1, name.c_str());
        papers_.SetItemData(index, paper.code);
    }
    std::vector<SavedCustomSize> sizes;
    CustomSizeStore().LoadSizes(&sizes);
    // The list holds as many saved sizes as the store keeps.
    if (sizes.size() > size_t(SETTINGS_MAX_NAMES)) sizes.resize(SETTINGS_MAX_NAMES);
    const bool comma = IsDecimalCommaLanguage() != FALSE;
    const std::u16string millimetres = LoadUiText(context->languageDll, IDS_UNIT_MILLIMETRES);
    const std::u16string inches = LoadUiText(context->languageDll, IDS_UNIT_INCHES);
    for (const SavedCustomSize& size : sizes) {
        const CustomPaperRecord& record = size.record;
        const std::u16string text = CustomPaperListText(size.name, record.width, record.height, record.unit,
                                                        (record.unit == 2 ? inches : millimetres).c_str(), comma);
        const int index = papers_.Insert(-1, text.c_str());
        papers_.SetItemData(index, record.paperCode);
    }
    // CB_SETDROPPEDWIDTH sets a minimum width for the open list, so long custom size texts get
    // room.
    SendMessageW(papers_.Window(), CB_SETDROPPEDWIDTH, kMinDroppedWidth, 0);
}

// The source is forced to manual feed for a paper the checker restricts, or for any media but
// plain and recycled.
bool PaperPageState::SourceForced(UiContext* context, short paper, short media) const {
    if (ConstraintChecker(context).IsRestrictedPaper(paper) != -1) return true;
    return media != DMMEDIA_STANDARD && media != kRecycledMedia;
}

// A forced source is written to the devmode and selected as manual feed, the list is disabled and
// its note shown. Otherwise the stored tray is only clamped for display: SourceTray 5 shows Tray 1
// at index 2 but stays 5 in the devmode.
void PaperPageState::ShowSource(UiContext* context, bool forced) {
    if (forced) {
        context->priv->SourceTray = kManualFeed;
        SetDefaultSourceByIndex(kManualFeed, context);
        sources_.SetSelection(kManualFeed);
    } else {
        sources_.SetSelection(std::clamp<int>(context->priv->SourceTray, 0, int(std::size(kSources)) - 1));
    }
    sources_.Enable(forced ? FALSE : TRUE);
    ShowControl(page_, IDC_PAPER_SOURCE_NOTE, forced);
    sourceEnabled_ = !forced;
}

// Any FeedOrient other than 1 shows as the long edge on A5. Any other paper has FeedOrient reset
// to 1 in the devmode, not just on screen.
void PaperPageState::ShowFeed(UiContext* context) {
    if (context->pub->dmPaperSize == kA5) {
        feed_.Enable(TRUE);
        feed_.Select(context->priv->FeedOrient == 1 ? IDC_PAPER_FEED_SHORT : IDC_PAPER_FEED_LONG);
        ShowControl(page_, IDC_PAPER_FEED_NOTE, false);
    } else {
        context->priv->FeedOrient = 1;
        feed_.Select(IDC_PAPER_FEED_SHORT);
        feed_.Enable(FALSE);
        ShowControl(page_, IDC_PAPER_FEED_NOTE, true);
    }
}

// Brings the whole page in line with the devmode, correcting the devmode where paper and two-sided
// printing disagree. It runs at start, after the custom dialog and when the page returns from
// another page.
void PaperPageState::SyncPaperSize(UiContext* context) {
    if (!bound_) return;
    DEVMODEW* pub = context->pub;
    ConstraintChecker checker(context);
    // 1. A paper two-sided printing forbids becomes the last paper chosen,
    // when two-sided printing allows that one, else the country's default.
    if (checker.DuplexConflict(pub->dmPaperSize, pub->dmDuplex) != -1) {
        // g_LastPaper is shared by every sheet in the process. The conflict message is shown even
        // when the replacement is the country paper.
        SetDevmodePaper(pub, TwoSidedFallbackPaper(g_LastPaper.load(), pub->dmDuplex, CountryPaper()), pub,
                        context->priv);
        checker.ShowPaperConflict(page_);
    }
    // 2. A paper the list lacks becomes the country's default.
    int index = papers_.FindByData(pub->dmPaperSize);
    // FindByData gives a negative index for a code the list lacks, such as a deleted custom size.
    // The country paper is then stored and looked up again.
    if (index < 0) {
        SetDevmodePaper(pub, CountryPaper(), pub, context->priv);
        index = papers_.FindByData(pub->dmPaperSize);
    }
    papers_.SetSelection(index);
    // 3 and 4. The source.
    ShowSource(context, SourceForced(context, pub->dmPaperSize, short(pub->dmMediaType)));
    // 5. The paper type.
    const int media = media_.FindByData(pub->dmMediaType);
    // An unknown media type shows the first entry but leaves dmMediaType as it was.
    media_.SetSelection(media >= 0 ? media : 0);
    // The media note is shown exactly when the media list is disabled.
    media_.Enable(mediaEnabled_ ? TRUE : FALSE);
    ShowControl(page_, IDC_PAPER_MEDIA_NOTE, !mediaEnabled_);
    // 6. The feed orientation.
    ShowFeed(context);
}

// Any user change on this page replaces the settings' name with the untitled name.
void PaperPageState::MarkUntitled(UiContext* context) { SetFavoriteName(context, UntitledName(context)); }

// PSM_CHANGED lets the sheet enable Apply. Nothing is sent once the page is gone.
void PaperPageState::Changed() {
    if (page_) SendMessageW(GetParent(page_), PSM_CHANGED, reinterpret_cast<WPARAM>(page_), 0);
}

// Routes control notifications. Lists act only on a selection change and buttons only on a click.
void PaperPageState::OnCommand(UiContext* context, int id, int code) {
    switch (id) {
        case IDC_PAPER_SIZE:
            if (code == CBN_SELCHANGE) OnPaperChosen(context);
            return;
        case IDC_PAPER_MEDIA:
            if (code == CBN_SELCHANGE) OnMediaChosen(context);
            return;
        case IDC_PAPER_SOURCE:
            if (code == CBN_SELCHANGE) OnSourceChosen(context);
            return;
        case IDC_PAPER_FEED_SHORT:
        case IDC_PAPER_FEED_LONG:
            if (code == BN_CLICKED) OnFeed(context, id);
            return;
        case IDC_PAPER_RESTORE:
            if (code == BN_CLICKED) OnRestoreDefaults(context);
            return;
        case IDC_PAPER_CUSTOM:
            if (code == BN_CLICKED) OnCustomPaper(context);
            return;
        default:
            return;
    }
}

// The custom paper dialog is modal. Afterwards the list is refilled so added or removed sizes
// show, the selection is resynced, and the sheet is told of a change whatever the dialog did.
void PaperPageState::OnCustomPaper(UiContext* context) {
    DialogBoxParamW(context->languageDll, MAKEINTRESOURCEW(IDD_CUSTOM_PAPER), page_, CustomPaperDlgProc,
                    reinterpret_cast<LPARAM>(context));
    FillPapers(context);
    SyncPaperSize(context);
    Changed();
}

// Choosing the current paper again does nothing. Any other choice marks the settings untitled
// first, even if a two-sided conflict then reverts the list to the stored paper.
void PaperPageState::OnPaperChosen(UiContext* context) {
    DEVMODEW* pub = context->pub;
    const int index = papers_.GetSelection();
    if (index < 0) return;
    const short paper = short(papers_.GetItemData(index));
    if (paper == pub->dmPaperSize) return;
    MarkUntitled(context);
    ConstraintChecker checker(context);
    if (checker.DuplexConflict(paper, pub->dmDuplex) != -1) {
        checker.ShowPaperConflict(page_);
        papers_.SetSelection(papers_.FindByData(pub->dmPaperSize));
        return;
    }
    BasicPageState& basic = BasicPageState::Instance();
    // Testing against DMDUP_VERTICAL asks whether this paper allows two-sided printing at all. If
    // not, one-sided printing is stored and the basic page disables its duplex choice.
    if (checker.DuplexConflict(paper, DMDUP_VERTICAL) != -1) {
        pub->dmDuplex = DMDUP_SIMPLEX;
        basic.SetDuplexAllowed(false);
    } else {
        basic.SetDuplexAllowed(true);
    }
    ShowSource(context, SourceForced(context, paper, short(pub->dmMediaType)));
    // A custom size takes its saved width and length; a paper of the table
    // its own.
    SetDevmodePaper(pub, paper, pub, context->priv);
    if (IsCustomPaperCode(paper)) {
        CustomPaperRecord record{};
        if (FindCustomPaperById(paper, &record)) {
            // The exact saved dimension is used when positive, else the listed one. Both pass
            // through CustomPaperTenths before going into the devmode.
            pub->dmPaperWidth = CustomPaperTenths(record.exactWidth > 0 ? record.exactWidth : record.width);
            pub->dmPaperLength = CustomPaperTenths(record.exactHeight > 0 ? record.exactHeight : record.height);
            pub->dmFields |= DM_PAPERWIDTH | DM_PAPERLENGTH;
        }
    }
    // Only accepted choices become the fallback SyncPaperSize uses after a two-sided conflict.
    g_LastPaper = paper;
    ShowFeed(context);
    Changed();
}

void PaperPageState::OnMediaChosen(UiContext* context) {
    DEVMODEW* pub = context->pub;
    const int index = media_.GetSelection();
    if (index < 0) return;
    const short media = short(media_.GetItemData(index));
    // dmMediaType is a DWORD, so the short is widened before comparing.
    if (DWORD(media) == pub->dmMediaType) return;
    MarkUntitled(context);
    Changed();
    ConstraintChecker checker(context);
    // A media type two-sided printing refuses reverts the list to the stored type and disables it,
    // so the user must change two-sided printing first.
    if (!MediaAllowedWith(media, pub->dmDuplex)) {
        checker.ShowMediaConflict(page_, media);
        media_.SetSelection(media_.FindByData(pub->dmMediaType));
        media_.Enable(FALSE);
        return;
    }
    BasicPageState& basic = BasicPageState::Instance();
    // Only plain media lets two-sided printing stay allowed, and then only if the paper allows it.
    // Every other type, recycled included, forces one-sided printing.
    if (media == DMMEDIA_STANDARD) {
        basic.SetDuplexAllowed(checker.DuplexConflict(pub->dmPaperSize, DMDUP_VERTICAL) == -1);
    } else {
        basic.SetDuplexAllowed(false);
        pub->dmDuplex = DMDUP_SIMPLEX;
    }
    // Media other than plain and recycled force manual feed. Plain and recycled free the source
    // only when the paper is unrestricted; otherwise it stays forced.
    if (media != DMMEDIA_STANDARD && media != kRecycledMedia) {
        ShowSource(context, true);
        basic.SetDuplexAllowed(false);
    } else if (checker.IsRestrictedPaper(pub->dmPaperSize) == -1) {
        ShowSource(context, false);
    }
    pub->dmMediaType = media;
    Changed();
}

void PaperPageState::OnSourceChosen(UiContext* context) {
    const int index = sources_.GetSelection();
    // The list index is the tray value itself, so choosing the stored tray again does nothing.
    if (index < 0 || index == context->priv->SourceTray) return;
    MarkUntitled(context);
    context->priv->SourceTray = INT16(index);
    SetDefaultSourceByIndex(index, context);
    Changed();
}

void PaperPageState::OnFeed(UiContext* context, int id) {
    // FeedOrient holds 1 for the short edge and 2 for the long edge.
    const INT16 feed = id == IDC_PAPER_FEED_SHORT ? 1 : 2;
    if (context->priv->FeedOrient == feed) return;
    MarkUntitled(context);
    feed_.Select(id);
    context->priv->FeedOrient = feed;
    Changed();
}

void PaperPageState::OnRestoreDefaults(UiContext* context) {
    DEVMODEW* pub = context->pub;
    PrivateDevmode* priv = context->priv;
    // Nothing is reset, and no change is reported, when source, media, feed and paper already hold
    // their defaults. Focus returns to the button either way.
    if (priv->SourceTray != 0 || pub->dmMediaType != DMMEDIA_STANDARD || priv->FeedOrient != 1 ||
        pub->dmPaperSize != CountryPaper()) {
        priv->SourceTray = 0;
        pub->dmMediaType = DMMEDIA_STANDARD;
        priv->FeedOrient = 1;
        media_.SetSelection(0);
        SetDevmodePaper(pub, CountryPaper(), pub, priv);
        papers_.SetSelection(papers_.FindByData(pub->dmPaperSize));
        sources_.SetSelection(0);
        sources_.Enable(TRUE);
        ShowControl(page_, IDC_PAPER_SOURCE_NOTE, false);
        sourceEnabled_ = true;
        SetDefaultSourceByIndex(0, context);
        ShowFeed(context);
        Changed();
        BasicPageState::Instance().SetDuplexAllowed(true);
    }
    if (HWND button = GetDlgItem(page_, IDC_PAPER_RESTORE)) SetFocus(button);
}

// Tooltips report through WM_NOTIFY too, so they are matched first. The null check keeps a null
// header source from matching an absent tooltip.
INT_PTR PaperPageState::OnNotify(UiContext* context, NMHDR* header) {
    if (!header) return 0;
    if (header->hwndFrom &&
        (header->hwndFrom == mediaTip_ || header->hwndFrom == sourceTip_ || header->hwndFrom == feedTip_)) {
        if (header->code == TTN_GETDISPINFOW) OnTooltipText(context, reinterpret_cast<NMTTDISPINFOW*>(header));
        return 0;
    }
    switch (header->code) {
        case PSN_SETACTIVE:
            // Other pages can change paper or two-sided printing, so the page resyncs whenever
            // another page was shown since it was last active.
            if (context->lastPage != kPaperPageMarker) SyncPaperSize(context);
            context->lastPage = kPaperPageMarker;
            // A result of 0 accepts the activation.
            SetWindowLongPtrW(page_, DWLP_MSGRESULT, 0);
            return TRUE;
        case PSN_APPLY:
            return ApplyPageSettings(page_, context);
        case PSN_RESET:
            // Cancelling the sheet records that nothing was applied.
            context->applied = FALSE;
            return 0;
        case PSN_HELP:
            ShowHelpTopic(page_, kPageHelpTopic, context->driverName);
            return 0;
        default:
            return 0;
    }
}

// Builds the text for whichever tooltip asks, leaving it empty when its control is not locked. The
// text lives in tipText_ because the tooltip reads lpszText after this returns.
void PaperPageState::OnTooltipText(UiContext* context, NMTTDISPINFOW* info) {
    HMODULE dll = context->languageDll;
    const DEVMODEW* pub = context->pub;
    tipText_.clear();
    // Any tooltip other than the media and source ones is treated as the feed tooltip.
    if (info->hdr.hwndFrom == mediaTip_) {
        // The paper type is locked while two-sided printing is on.
        if (pub->dmDuplex == DMDUP_VERTICAL || pub->dmDuplex == DMDUP_HORIZONTAL)
            tipText_ = LoadUiText(dll, IDS_NOTE_MEDIA_LOCKED);
    } else if (info->hdr.hwndFrom == sourceTip_) {
        const bool restricted = ConstraintChecker(context).IsRestrictedPaper(pub->dmPaperSize) != -1;
        // Plain or recycled media lock the source only through a restricted paper. Other media
        // always explain manual feed, adding the paper reason after a separator when both apply.
        if (pub->dmMediaType == DMMEDIA_STANDARD || pub->dmMediaType == DWORD(kRecycledMedia)) {
            if (restricted) tipText_ = LoadUiText(dll, IDS_NOTE_MANUAL_PAPER);
        } else {
            tipText_ = LoadUiText(dll, IDS_NOTE_MANUAL_MEDIA);
            if (restricted) tipText_ += LoadUiText(dll, IDS_NOTE_SEPARATOR) + LoadUiText(dll, IDS_NOTE_MANUAL_PAPER);
        }
    } else if (pub->dmPaperSize != kA5) {
        tipText_ = LoadUiText(dll, IDS_NOTE_FEED_A5_ONLY);
    }
    // Clearing szText and hinst makes the tooltip use lpszText.
    info->szText[0] = 0;
    info->hinst = nullptr;
    info->lpszText = tipText_.data();
}

// Paints the three owner-drawn pictures from the bitmap DLL. The bitmap is loaded on each paint,
// drawn at its own size from the item's top-left corner over a button-face background, and deleted
// afterwards.
void PaperPageState::OnDrawItem(UiContext* context, const DRAWITEMSTRUCT* item) {
    if (!item || !context->bitmapDll) return;
    UINT id = 0;
    switch (item->CtlID) {
        case IDC_PAPER_PICTURE: id = IDB_PAPER; break;
        case IDC_PAPER_MEDIA_PICTURE: id = IDB_MEDIA; break;
        case IDC_PAPER_SOURCE_PICTURE: id = IDB_STACK; break;
        default: return;
    }
    HBITMAP bitmap = LoadBitmapW(context->bitmapDll, MAKEINTRESOURCEW(id));
    LONG width = 0, height = 0;
    FillRect(item->hDC, &item->rcItem, GetSysColorBrush(COLOR_BTNFACE));
    if (GetBitmapSize(bitmap, &width, &height))
        DrawBitmapStretched(item->hDC, bitmap, item->rcItem.left, item->rcItem.top, item->rcItem.left + int(width),
                            item->rcItem.top + int(height));
    if (bitmap) DeleteObject(bitmap);
}

void PaperPageState::OnHelp(UiContext* context, const HELPINFO* help) {
    if (!help) return;
    for (const HelpTopic& topic : kHelpTopics) {
        // Every table entry for the control is opened, so the loop does not stop at the first
        // match.
        if (topic.control == help->iCtrlId) ShowHelpTopic(page_, topic.topic, context->driverName);
    }
}
