// PropertySheetW: a "#32770" dialog holding a tab control with one tab per
// page, the pages' dialogs over its display area, and the buttons OK,
// Cancel, Apply (unless PSH_NOAPPLYNOW; greyed until a page sends
// PSM_CHANGED) and Help (when the header has PSH_HASHELP or a page
// PSP_HASHELP; enabled while the shown page has PSP_HASHELP).
//
// The header's dwSize is PROPSHEETHEADERW_V1_SIZE or _V2_SIZE; wizards are
// not made (ERROR_NOT_SUPPORTED). A page's icon (PSP_USEHICON's hIcon, or
// PSP_USEICONID's pszIcon loaded from the page's module at the small icon
// size) shows in its tab, from an image list of the sheet's; a page whose
// icon names nothing or cannot be loaded has none (the debug log says so
// for one that cannot be loaded). Pages come as PROPSHEETPAGEW records
// (PSH_PROPSHEETPAGE: each is made as by CreatePropertySheetPageW, the
// next record after dwSize bytes) or as handles; the sheet owns them and
// destroys them (PSPCB_RELEASE) after its window is gone, also when it
// fails. A page whose template cannot be found is left out (with a line in
// the debug log); with no page left the sheet fails with the loader's error.
// The sheet is as large as its largest page.
//
// A page's dialog is made the first time it is shown: PSPCB_CREATE (a 0
// answer leaves the page unmade and the shown page stays), then the dialog
// with WM_INITDIALOG's lParam the page's PROPSHEETPAGEW copy; with
// PSP_USEFUSIONCONTEXT the dialog is made with the page's activation
// context active, so that it and its controls get the common controls the
// context names (version 6 for a manifest that asks for them). Pages hear
// from the sheet by WM_NOTIFY with a PSHNOTIFY (hwndFrom the sheet) and
// answer through DWLP_MSGRESULT:
//
//  showing a page     PSN_KILLACTIVE to the shown one (TRUE keeps it), the
//                     new one made if need be, PSN_SETACTIVE to it; then
//                     it is shown and the old one hidden
//  OK, Apply          PSN_KILLACTIVE to the shown page, then PSN_APPLY to
//                     every made page in order (lParam TRUE for OK).
//                     PSNRET_INVALID shows the page that answered it,
//                     PSNRET_INVALID_NOCHANGEPAGE keeps the shown one; both
//                     keep the sheet open. After Apply, or a refused apply,
//                     the page left shown gets PSN_SETACTIVE again. A
//                     complete apply greys Apply and counts as saved
//  Cancel, close box  PSN_QUERYCANCEL to the shown page (TRUE refuses),
//                     then PSN_RESET to every made page (lParam TRUE for
//                     the close box)
//  Help               PSN_HELP to the shown page
//
// A modal sheet answers 1 when changes were saved (OK, or an Apply before
// Cancel), 0 when none were, -1 when it could not run (the last error
// says why). A modeless sheet (PSH_MODELESS) answers its window; once OK
// or Cancel ended it, PSM_GETCURRENTPAGEHWND answers null and the program
// destroys it. A page may destroy the sheet from any notification: the
// sheet stops what it was doing.
#include <commctrl.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "comctl32/commoncontrols.h"
#include "comctl32/propsheetpage.h"

namespace w32 {

namespace {

constexpr int kTabId = 0x3020;
constexpr int kApplyId = 0x3021;
constexpr UINT kMaxPages = 100;

struct SheetPage {
    HPROPSHEETPAGE handle = nullptr;
    PageTemplate pageTemplate;
    HWND window = nullptr;
    bool changed = false;
};

struct Sheet {
    PROPSHEETHEADERW header{};
    std::u16string caption;
    std::vector<SheetPage> pages;
    std::vector<HPROPSHEETPAGE> leftOut;  // pages without a template
    bool modeless = false;
    bool released = false;
    HWND hwnd = nullptr;
    HWND tab = nullptr;
    RECT pageRect{};
    int current = -1;
    bool saved = false;
    INT_PTR restart = 0;
    bool gone = false;    // the window is being destroyed
    bool ended = false;   // OK or Cancel ended a modeless sheet
    bool failed = false;  // no page could be shown
    DWORD failure = 0;
    INT_PTR result = 0;
    HIMAGELIST icons = nullptr;  // the pages' icons, for the tabs
};

std::mutex& SheetsLock() {
    static std::mutex lock;
    return lock;
}

std::map<HWND, std::shared_ptr<Sheet>>& Sheets() {
    static std::map<HWND, std::shared_ptr<Sheet>> sheets;
    return sheets;
}

std::shared_ptr<Sheet> FindSheet(HWND hwnd) {
    std::lock_guard lock(SheetsLock());
    auto it = Sheets().find(hwnd);
    return it == Sheets().end() ? nullptr : it->second;
}

void Log(const std::string& line) { OutputDebugStringA(("property sheet: " + line + "\n").c_str()); }

void ReleasePages(Sheet& s) {
    if (s.released) return;
    s.released = true;
    for (SheetPage& page : s.pages) {
        page.window = nullptr;
        DestroyPropertySheetPage(page.handle);
    }
    for (HPROPSHEETPAGE page : s.leftOut) DestroyPropertySheetPage(page);
}

INT_PTR Answer(HWND hwnd, LONG_PTR value) {
    SetWindowLongPtrW(hwnd, DWLP_MSGRESULT, value);
    return TRUE;
}

LRESULT NotifyPage(Sheet& s, int index, UINT code, LPARAM lParam) {
    HWND page = s.pages[index].window;
    if (!page) return 0;
    PSHNOTIFY notify{};
    notify.hdr.hwndFrom = s.hwnd;
    notify.hdr.idFrom = 0;
    notify.hdr.code = code;
    notify.lParam = lParam;
    return SendMessageW(page, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&notify));
}

HWND Button(Sheet& s, int id) { return GetDlgItem(s.hwnd, id); }

void UpdateHelpButton(Sheet& s) {
    if (HWND help = Button(s, IDHELP)) {
        const bool pageHelp = s.current >= 0 && (s.pages[s.current].handle->page.dwFlags & PSP_HASHELP);
        EnableWindow(help, pageHelp);
    }
}

// Makes the page's dialog if it has none yet. False when its callback
// refuses, its dialog cannot be made, or the sheet went meanwhile.
bool MakePage(Sheet& s, int index) {
    SheetPage& page = s.pages[index];
    if (page.window) return true;
    PROPSHEETPAGEW& psp = page.handle->page;
    if ((psp.dwFlags & PSP_USECALLBACK) && psp.pfnCallback && !psp.pfnCallback(nullptr, PSPCB_CREATE, &psp)) {
        Log("page " + std::to_string(index) + " refused to be made");
        return false;
    }
    if (s.gone) return false;
    // The dialog (its WM_INITDIALOG and its controls) is made inside the page's activation context.
    ULONG_PTR cookie = 0;
    const HANDLE context = PageActivationContext(page.handle);
    const bool activated = context && ActivateActCtx(context, &cookie);
    if (context && !activated) Log("page " + std::to_string(index) + "'s activation context could not be activated");
    HWND window = CreateDialogIndirectParamW(psp.hInstance,
                                             reinterpret_cast<LPCDLGTEMPLATEW>(page.pageTemplate.bytes.data()),
                                             s.hwnd, psp.pfnDlgProc, reinterpret_cast<LPARAM>(&psp));
    if (activated) DeactivateActCtx(0, cookie);
    if (s.gone) return false;
    if (!window) {
        Log("page " + std::to_string(index) + "'s dialog could not be made");
        return false;
    }
    page.window = window;
    SetWindowPos(window, HWND_TOP, s.pageRect.left, s.pageRect.top, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
    return true;
}

// Shows page `index` (the shown page has had PSN_KILLACTIVE already).
bool Activate(Sheet& s, int index) {
    if (index < 0 || index >= int(s.pages.size()) || !MakePage(s, index)) return false;
    NotifyPage(s, index, PSN_SETACTIVE, 0);
    if (s.gone) return false;
    const int old = s.current;
    s.current = index;
    SendMessageW(s.tab, TCM_SETCURSEL, WPARAM(index), 0);
    ShowWindow(s.pages[index].window, SW_SHOWNA);
    if (old >= 0 && old != index && s.pages[old].window) ShowWindow(s.pages[old].window, SW_HIDE);
    UpdateHelpButton(s);
    return true;
}

// PSN_KILLACTIVE to the shown page: true when it may be left.
bool KillActive(Sheet& s) {
    if (s.current < 0) return true;
    LRESULT keep = NotifyPage(s, s.current, PSN_KILLACTIVE, 0);
    return !s.gone && !keep;
}

void End(Sheet& s, INT_PTR result) {
    s.result = result | s.restart;
    if (s.modeless) {
        s.ended = true;
        return;
    }
    EndDialog(s.hwnd, s.result);
}

// OK (ok TRUE) or Apply: true when every made page took its changes.
bool ApplyPages(Sheet& s, BOOL ok) {
    if (!KillActive(s)) return false;
    for (int i = 0; i < int(s.pages.size()); ++i) {
        LRESULT answer = NotifyPage(s, i, PSN_APPLY, ok);
        if (s.gone) return false;
        if (answer == PSNRET_INVALID || answer == PSNRET_INVALID_NOCHANGEPAGE) {
            const int shown = s.current;
            if (answer == PSNRET_INVALID && i != shown && Activate(s, i)) return false;
            if (!s.gone) Activate(s, shown);
            return false;
        }
    }
    s.saved = true;
    for (SheetPage& page : s.pages) page.changed = false;
    if (HWND apply = Button(s, kApplyId)) EnableWindow(apply, FALSE);
    return true;
}

void PressOk(Sheet& s) {
    if (ApplyPages(s, TRUE)) End(s, 1);
}

void PressApply(Sheet& s) {
    if (ApplyPages(s, FALSE) && !s.gone) Activate(s, s.current);
}

void PressCancel(Sheet& s, bool closeBox) {
    if (s.current >= 0 && NotifyPage(s, s.current, PSN_QUERYCANCEL, 0)) return;
    if (s.gone) return;
    for (int i = 0; i < int(s.pages.size()); ++i) {
        NotifyPage(s, i, PSN_RESET, closeBox);
        if (s.gone) return;
    }
    End(s, s.saved ? 1 : 0);
}

int PageOfWindow(const Sheet& s, HWND window) {
    for (int i = 0; i < int(s.pages.size()); ++i)
        if (window && s.pages[i].window == window) return i;
    return -1;
}

// PSM_SETCURSEL and a tab chosen: leaves the shown page for `index`.
bool ChangePage(Sheet& s, int index) {
    if (index < 0 || index >= int(s.pages.size())) return false;
    if (index == s.current) return true;
    if (!KillActive(s)) return false;
    if (Activate(s, index)) return true;
    // The new page could not be made: the old one is shown again.
    if (!s.gone) {
        SendMessageW(s.tab, TCM_SETCURSEL, WPARAM(s.current), 0);
        NotifyPage(s, s.current, PSN_SETACTIVE, 0);
    }
    return false;
}

// The page's icon put in the tabs' image list: its index there, or -1 for
// a page without one.
int AddPageIcon(Sheet& s, int index) {
    const PROPSHEETPAGEW& psp = s.pages[index].handle->page;
    const int cx = GetSystemMetrics(SM_CXSMICON), cy = GetSystemMetrics(SM_CYSMICON);
    HICON icon = nullptr;
    bool loaded = false;
    if (psp.dwFlags & PSP_USEHICON) {
        icon = psp.hIcon;
    } else if ((psp.dwFlags & PSP_USEICONID) && psp.pszIcon) {
        icon = static_cast<HICON>(LoadImageW(psp.hInstance, psp.pszIcon, IMAGE_ICON, cx, cy, LR_DEFAULTCOLOR));
        loaded = icon != nullptr;
        if (!icon) Log("page " + std::to_string(index) + "'s icon could not be loaded");
    }
    if (!icon) return -1;
    if (!s.icons) {
        s.icons = ImageList_Create(cx, cy, ILC_COLOR32 | ILC_MASK, int(s.pages.size()), 1);
        if (s.icons) SendMessageW(s.tab, TCM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(s.icons));
    }
    const int at = s.icons ? ImageList_AddIcon(s.icons, icon) : -1;
    if (loaded) DestroyIcon(icon);
    return at;
}

HWND MakeButton(Sheet& s, int id, const char16_t* text, DWORD style, int x, int y, int cx, int cy, HFONT font) {
    HWND button = CreateWindowExW(0, u"Button", text, WS_CHILD | WS_VISIBLE | WS_TABSTOP | style, x, y, cx, cy,
                                  s.hwnd, reinterpret_cast<HMENU>(INT_PTR(id)), nullptr, nullptr);
    if (button) SendMessageW(button, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    return button;
}

// WM_INITDIALOG: the tab control, the buttons, the sheet's size, and the
// start page shown. False when no page could be shown.
bool InitSheet(Sheet& s) {
    SetWindowTextW(s.hwnd, s.caption.c_str());
    HFONT font = reinterpret_cast<HFONT>(SendMessageW(s.hwnd, WM_GETFONT, 0, 0));

    RECT page{0, 0, 0, 0};
    for (const SheetPage& p : s.pages) {
        page.right = std::max<LONG>(page.right, p.pageTemplate.cx);
        page.bottom = std::max<LONG>(page.bottom, p.pageTemplate.cy);
    }
    MapDialogRect(s.hwnd, &page);
    RECT units{7, 7, 50, 14};  // margin x, margin y, button width, button height
    MapDialogRect(s.hwnd, &units);
    RECT gapUnits{4, 0, 0, 0};
    MapDialogRect(s.hwnd, &gapUnits);
    const int mx = units.left, my = units.top, bw = units.right, bh = units.bottom, gap = gapUnits.left;

    s.tab = CreateWindowExW(0, WC_TABCONTROLW, u"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_TABSTOP, mx, my, 0,
                            0, s.hwnd, reinterpret_cast<HMENU>(INT_PTR(kTabId)), nullptr, nullptr);
    if (!s.tab) return false;
    SendMessageW(s.tab, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    for (int i = 0; i < int(s.pages.size()); ++i) {
        std::u16string title = PageTitle(s.pages[i].handle, s.pages[i].pageTemplate);
        TCITEMW item{};
        item.mask = TCIF_TEXT | TCIF_PARAM | TCIF_IMAGE;
        item.pszText = title.data();
        item.lParam = reinterpret_cast<LPARAM>(s.pages[i].handle);
        item.iImage = AddPageIcon(s, i);
        SendMessageW(s.tab, TCM_INSERTITEMW, WPARAM(i), reinterpret_cast<LPARAM>(&item));
    }
    RECT tab = page;
    SendMessageW(s.tab, TCM_ADJUSTRECT, TRUE, reinterpret_cast<LPARAM>(&tab));
    const int tabWidth = tab.right - tab.left, tabHeight = tab.bottom - tab.top;
    SetWindowPos(s.tab, nullptr, mx, my, tabWidth, tabHeight, SWP_NOZORDER | SWP_NOACTIVATE);
    s.pageRect = RECT{mx - tab.left, my - tab.top, mx - tab.left + page.right, my - tab.top + page.bottom};

    bool help = s.header.dwFlags & PSH_HASHELP;
    for (const SheetPage& p : s.pages) help = help || (p.handle->page.dwFlags & PSP_HASHELP);
    const bool apply = !(s.header.dwFlags & PSH_NOAPPLYNOW);
    const int buttons = 2 + apply + help;
    const int rowWidth = buttons * bw + (buttons - 1) * gap;
    const int clientWidth = std::max(2 * mx + tabWidth, 2 * mx + rowWidth);
    const int rowTop = my + tabHeight + my;
    const int clientHeight = rowTop + bh + my;
    int x = clientWidth - mx - rowWidth;
    MakeButton(s, IDOK, u"OK", BS_DEFPUSHBUTTON, x, rowTop, bw, bh, font);
    x += bw + gap;
    MakeButton(s, IDCANCEL, u"Cancel", BS_PUSHBUTTON, x, rowTop, bw, bh, font);
    x += bw + gap;
    if (apply) {
        MakeButton(s, kApplyId, u"&Apply", BS_PUSHBUTTON | WS_DISABLED, x, rowTop, bw, bh, font);
        x += bw + gap;
    }
    if (help) MakeButton(s, IDHELP, u"Help", BS_PUSHBUTTON | WS_DISABLED, x, rowTop, bw, bh, font);

    RECT frame{0, 0, clientWidth, clientHeight};
    AdjustWindowRectEx(&frame, DWORD(GetWindowLongW(s.hwnd, GWL_STYLE)), FALSE,
                       DWORD(GetWindowLongW(s.hwnd, GWL_EXSTYLE)));
    const int width = frame.right - frame.left, height = frame.bottom - frame.top;
    // Centred over the owner, or on the screen.
    RECT over{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    if (s.header.hwndParent) GetWindowRect(s.header.hwndParent, &over);
    SetWindowPos(s.hwnd, nullptr, std::max<LONG>(0, (over.left + over.right - width) / 2),
                 std::max<LONG>(0, (over.top + over.bottom - height) / 2), width, height,
                 SWP_NOZORDER | SWP_NOACTIVATE);

    int start = 0;
    if ((s.header.dwFlags & PSH_USEPSTARTPAGE) && s.header.pStartPage && !IS_INTRESOURCE(s.header.pStartPage)) {
        for (int i = 0; i < int(s.pages.size()); ++i)
            if (PageTitle(s.pages[i].handle, s.pages[i].pageTemplate) == s.header.pStartPage) start = i;
    } else if (!(s.header.dwFlags & PSH_USEPSTARTPAGE) && s.header.nStartPage < s.pages.size()) {
        start = int(s.header.nStartPage);
    }
    if (Activate(s, start)) return true;
    for (int i = 0; i < int(s.pages.size()) && !s.gone; ++i)
        if (i != start && Activate(s, i)) return true;
    return false;
}

INT_PTR CALLBACK SheetDialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        std::shared_ptr<Sheet> sheet = *reinterpret_cast<std::shared_ptr<Sheet>*>(lParam);
        sheet->hwnd = hwnd;
        {
            std::lock_guard lock(SheetsLock());
            Sheets()[hwnd] = sheet;
        }
        if (!InitSheet(*sheet)) {
            sheet->failed = true;
            if (!sheet->failure) sheet->failure = ERROR_INVALID_DATA;
            if (!sheet->modeless && !sheet->gone) EndDialog(hwnd, -1);
            return FALSE;
        }
        if (sheet->header.dwFlags & PSH_USECALLBACK && sheet->header.pfnCallback)
            sheet->header.pfnCallback(hwnd, PSCB_INITIALIZED, 0);
        if (sheet->tab && !sheet->gone) SetFocus(sheet->tab);
        return FALSE;
    }
    // Kept while the message is handled: a page may destroy the sheet.
    std::shared_ptr<Sheet> sheet = FindSheet(hwnd);
    if (!sheet) return FALSE;
    Sheet& s = *sheet;
    switch (message) {
        case WM_COMMAND:
            if (HIWORD(wParam) != BN_CLICKED) return FALSE;
            switch (LOWORD(wParam)) {
                case IDOK:
                    PressOk(s);
                    return TRUE;
                case IDCANCEL:
                    PressCancel(s, false);
                    return TRUE;
                case kApplyId:
                    PressApply(s);
                    return TRUE;
                case IDHELP:
                    if (s.current >= 0) NotifyPage(s, s.current, PSN_HELP, 0);
                    return TRUE;
                default:
                    return FALSE;
            }
        case WM_CLOSE:
            PressCancel(s, true);
            return TRUE;
        case WM_NOTIFY: {
            auto hdr = reinterpret_cast<const NMHDR*>(lParam);
            if (!hdr || hdr->hwndFrom != s.tab) return FALSE;
            if (hdr->code == TCN_SELCHANGING) return Answer(hwnd, !KillActive(s));
            if (hdr->code == TCN_SELCHANGE) {
                int chosen = int(SendMessageW(s.tab, TCM_GETCURSEL, 0, 0));
                if (!Activate(s, chosen) && !s.gone) {
                    SendMessageW(s.tab, TCM_SETCURSEL, WPARAM(s.current), 0);
                    NotifyPage(s, s.current, PSN_SETACTIVE, 0);
                }
                return Answer(hwnd, 0);
            }
            return FALSE;
        }
        case PSM_SETCURSEL: {
            int index = int(wParam);
            if (lParam) {
                index = -1;
                for (int i = 0; i < int(s.pages.size()); ++i)
                    if (s.pages[i].handle == reinterpret_cast<HPROPSHEETPAGE>(lParam)) index = i;
            }
            return Answer(hwnd, ChangePage(s, index));
        }
        case PSM_CHANGED:
        case PSM_UNCHANGED: {
            int index = PageOfWindow(s, reinterpret_cast<HWND>(wParam));
            if (index >= 0) s.pages[index].changed = message == PSM_CHANGED;
            bool any = false;
            for (const SheetPage& page : s.pages) any = any || page.changed;
            if (HWND apply = Button(s, kApplyId)) EnableWindow(apply, message == PSM_CHANGED || any);
            return Answer(hwnd, 0);
        }
        case PSM_QUERYSIBLINGS:
            for (int i = 0; i < int(s.pages.size()); ++i) {
                if (!s.pages[i].window) continue;
                LRESULT answer = SendMessageW(s.pages[i].window, PSM_QUERYSIBLINGS, wParam, lParam);
                if (s.gone) return Answer(hwnd, answer);
                if (answer) return Answer(hwnd, answer);
            }
            return Answer(hwnd, 0);
        case PSM_PRESSBUTTON: {
            int id = 0;
            switch (wParam) {
                case PSBTN_OK: id = IDOK; break;
                case PSBTN_CANCEL: id = IDCANCEL; break;
                case PSBTN_APPLYNOW: id = kApplyId; break;
                case PSBTN_HELP: id = IDHELP; break;
                default: return Answer(hwnd, FALSE);
            }
            HWND button = Button(s, id);
            if (!button || !IsWindowEnabled(button)) return Answer(hwnd, FALSE);
            PostMessageW(hwnd, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
            return Answer(hwnd, TRUE);
        }
        case PSM_APPLY: {
            bool applied = ApplyPages(s, FALSE);
            if (applied && !s.gone) Activate(s, s.current);
            return Answer(hwnd, applied);
        }
        case PSM_CANCELTOCLOSE:
            if (HWND cancel = Button(s, IDCANCEL)) EnableWindow(cancel, FALSE);
            if (HWND ok = Button(s, IDOK)) SetWindowTextW(ok, u"Close");
            return Answer(hwnd, 0);
        case PSM_RESTARTWINDOWS:
            s.restart |= ID_PSRESTARTWINDOWS;
            return Answer(hwnd, 0);
        case PSM_REBOOTSYSTEM:
            s.restart |= ID_PSREBOOTSYSTEM;
            return Answer(hwnd, 0);
        case PSM_GETTABCONTROL:
            return Answer(hwnd, reinterpret_cast<LONG_PTR>(s.tab));
        case PSM_GETCURRENTPAGEHWND:
            return Answer(hwnd, reinterpret_cast<LONG_PTR>(s.ended || s.current < 0 ? nullptr
                                                                                    : s.pages[s.current].window));
        case PSM_GETRESULT:
            return Answer(hwnd, s.ended ? s.result : -1);
        case PSM_ISDIALOGMESSAGE:
            return Answer(hwnd, lParam && IsDialogMessageW(hwnd, reinterpret_cast<LPMSG>(lParam)));
        case PSM_SETTITLEW: {
            std::u16string title;
            if (lParam && !IS_INTRESOURCE(lParam)) title = reinterpret_cast<LPCWSTR>(lParam);
            if (wParam & PSH_PROPTITLE) title += u" Properties";
            SetWindowTextW(hwnd, title.c_str());
            return Answer(hwnd, 0);
        }
        case PSM_INDEXTOHWND:
            return Answer(hwnd, wParam < s.pages.size() ? reinterpret_cast<LONG_PTR>(s.pages[wParam].window) : 0);
        case PSM_HWNDTOINDEX:
            return Answer(hwnd, PageOfWindow(s, reinterpret_cast<HWND>(wParam)));
        case PSM_INDEXTOPAGE:
            return Answer(hwnd, wParam < s.pages.size() ? reinterpret_cast<LONG_PTR>(s.pages[wParam].handle) : 0);
        case PSM_PAGETOINDEX:
            for (int i = 0; i < int(s.pages.size()); ++i)
                if (s.pages[i].handle == reinterpret_cast<HPROPSHEETPAGE>(lParam)) return Answer(hwnd, i);
            return Answer(hwnd, -1);
        case PSM_ADDPAGE:
        case PSM_REMOVEPAGE:
        case PSM_SETWIZBUTTONS:
            Log("message " + std::to_string(message) + " is not supported");
            SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
            return Answer(hwnd, 0);
        case WM_DESTROY:
            s.gone = true;
            return FALSE;
        case WM_NCDESTROY:
            s.gone = true;
            ReleasePages(s);
            if (s.icons) ImageList_Destroy(s.icons);
            s.icons = nullptr;
            {
                std::lock_guard lock(SheetsLock());
                Sheets().erase(hwnd);
            }
            return FALSE;
        default:
            return FALSE;
    }
}

// The sheet's own template: a frame with a caption and the dialog font,
// and no items; InitSheet makes them and sizes the sheet.
std::vector<WORD> SheetTemplate(bool modeless) {
    std::vector<WORD> words(sizeof(DLGTEMPLATE) / 2, 0);
    DLGTEMPLATE header{};
    header.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_3DLOOK | WS_CLIPCHILDREN |
                   (modeless ? WS_VISIBLE : 0);
    header.dwExtendedStyle = WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT;
    header.cx = 100;
    header.cy = 50;
    std::memcpy(words.data(), &header, sizeof(header));
    words.insert(words.end(), {0, 0, 0, 8});  // menu, class, title, point size
    for (const char16_t* face = u"MS Shell Dlg"; *face; ++face) words.push_back(WORD(*face));
    words.push_back(0);
    return words;
}

// The sheet's caption: pszCaption (a string, or a string resource of the
// header's module), with " Properties" after it for PSH_PROPTITLE.
std::u16string SheetCaption(const PROPSHEETHEADERW& header) {
    std::u16string caption;
    if (header.pszCaption && IS_INTRESOURCE(header.pszCaption)) {
        const WCHAR* text = nullptr;
        int length = LoadStringW(header.hInstance, UINT(reinterpret_cast<ULONG_PTR>(header.pszCaption)),
                                 reinterpret_cast<LPWSTR>(&text), 0);
        if (text) caption.assign(text, size_t(length));
    } else if (header.pszCaption) {
        caption = header.pszCaption;
    }
    if (header.dwFlags & PSH_PROPTITLE) caption += u" Properties";
    return caption;
}

INT_PTR Fail(Sheet& s, DWORD error) {
    ReleasePages(s);
    SetLastError(error);
    return -1;
}

}  // namespace

}  // namespace w32

INT_PTR WINAPI PropertySheetW(LPCPROPSHEETHEADERW lppsph) {
    using namespace w32;
    const PROPSHEETHEADERW* h = lppsph;
    if (!h || (h->dwSize != PROPSHEETHEADERW_V1_SIZE && h->dwSize != PROPSHEETHEADERW_V2_SIZE) || h->nPages == 0 ||
        h->nPages > kMaxPages || !h->ppsp) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    if (h->hwndParent && !IsWindow(h->hwndParent)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return -1;
    }
    auto sheet = std::make_shared<Sheet>();
    Sheet& s = *sheet;
    std::memcpy(&s.header, h, h->dwSize);
    s.modeless = h->dwFlags & PSH_MODELESS;

    // The sheet owns the pages from here on.
    DWORD templateError = 0;
    const BYTE* record = reinterpret_cast<const BYTE*>(h->ppsp);
    for (UINT i = 0; i < h->nPages; ++i) {
        HPROPSHEETPAGE handle = nullptr;
        if (h->dwFlags & PSH_PROPSHEETPAGE) {
            auto psp = reinterpret_cast<const PROPSHEETPAGEW*>(record);
            handle = CreatePropertySheetPageW(psp);
            if (!handle) return Fail(s, GetLastError());
            record += psp->dwSize;
        } else {
            handle = h->phpage[i];
            if (!IsLivePage(handle)) return Fail(s, ERROR_INVALID_HANDLE);
        }
        SheetPage page;
        page.handle = handle;
        if (!LoadPageTemplate(handle, page.pageTemplate)) {
            templateError = GetLastError();
            Log("page " + std::to_string(i) + " has no dialog template and is left out");
            s.leftOut.push_back(handle);
            continue;
        }
        s.pages.push_back(std::move(page));
    }
    if (s.pages.empty()) return Fail(s, templateError ? templateError : ERROR_RESOURCE_NAME_NOT_FOUND);
    if (h->dwFlags & (PSH_WIZARD | PSH_WIZARD97 | PSH_WIZARD_LITE | PSH_AEROWIZARD)) {
        Log("wizards are not supported");
        return Fail(s, ERROR_NOT_SUPPORTED);
    }
    if (!RegisterTabControlClass()) return Fail(s, GetLastError());
    s.caption = SheetCaption(s.header);

    std::vector<WORD> sheetTemplate = SheetTemplate(s.modeless);
    if ((h->dwFlags & PSH_USECALLBACK) && h->pfnCallback)
        h->pfnCallback(nullptr, PSCB_PRECREATE, reinterpret_cast<LPARAM>(sheetTemplate.data()));
    auto templ = reinterpret_cast<LPCDLGTEMPLATEW>(sheetTemplate.data());
    auto param = reinterpret_cast<LPARAM>(&sheet);
    if (s.modeless) {
        HWND window =
            CreateDialogIndirectParamW(CommonControlsInstance(), templ, h->hwndParent, SheetDialogProc, param);
        if (window && s.failed) {
            DestroyWindow(window);
            window = nullptr;
        }
        if (!window) return Fail(s, s.failure ? s.failure : GetLastError());
        return reinterpret_cast<INT_PTR>(window);
    }
    INT_PTR result = DialogBoxIndirectParamW(CommonControlsInstance(), templ, h->hwndParent, SheetDialogProc, param);
    DWORD error = GetLastError();
    ReleasePages(s);
    if (s.failed) {
        SetLastError(s.failure);
        return -1;
    }
    if (result == -1) {
        SetLastError(error);
        return -1;
    }
    // A sheet a page destroyed has no answer of its own: what was saved.
    if (!s.result && s.saved) return 1 | s.restart;
    return result;
}
