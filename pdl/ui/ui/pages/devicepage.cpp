/*
 * Runs the device settings page of the printer-properties sheet. Procedure takes the page's
 * messages: Initialise fills the labels, driver details and combos, OnCommand reacts to the
 * controls, and Apply sends the changes to the printer before committing the page. The page
 * reaches the sheet's UiContext through KeepPageContext and UiContextOfPage, and keeps its own
 * DevicePageState in GWLP_USERDATA from WM_INITDIALOG to WM_DESTROY. Each exchange with the
 * printer first asks QueryPrinterStatus: status 1 lets requests go out, and status 0 shows the
 * busy message. The sleep time and silent choice are also written as printer-data text, so
 * SleepOrSilentChanged can tell whether Apply has anything to send.
 */
#include "ui/ui/pages/devicepage.h"

#include <commctrl.h>
#include <prsht.h>
#include <shellapi.h>
#include <winspool.h>

#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "ui/res/uires.h"
#include "ui/ui/aclrequest.h"
#include "ui/ui/pages/fontsubdlg.h"
#include "ui/ui/printerport.h"
#include "ui/ui/resdll.h"
#include "ui/ui/resstrings.h"
#include "ui/ui/sheets.h"
#include "ui/ui/uicontext.h"
#include "ui/ui/uimessagebox.h"
#include "ui/ui/useradmin.h"

// Named, not anonymous: the library is built in unity batches.
namespace device_page {

constexpr DWORD kPageHelpTopic = 511;
// Id of the timer that marks the page changed again from WM_TIMER, after the current handler has
// returned, so a setting that could not be sent still counts as pending.
constexpr UINT_PTR kRemarkTimer = 1;
// Delay in milliseconds before that timer fires.
constexpr UINT kRemarkDelay = 25;

// One combo entry: the string resource shown and the item data read back by GetComboSelectionData
// and matched by SelectComboByData.
struct ComboItem {
    UINT text;
    LRESULT data;
};

// Item data are minutes; Initialise divides the printer's value by 60 before matching it here.
constexpr ComboItem kSleepItems[] = {
    {IDS_SLEEP_1, 1}, {IDS_SLEEP_5, 5}, {IDS_SLEEP_15, 15}, {IDS_SLEEP_30, 30}, {IDS_SLEEP_60, 60},
};
// Item data are the values selected from what the printer reports; the "never" entry carries 255.
constexpr ComboItem kShutdownTimeItems[] = {
    {IDS_SHUTDOWN_2, 2}, {IDS_SHUTDOWN_4, 4}, {IDS_SHUTDOWN_8, 8}, {IDS_SHUTDOWN_NEVER, 255},
};
constexpr ComboItem kShutdownConditionItems[] = {
    {IDS_SHUTDOWN_CONDITION_ALWAYS, 0}, {IDS_SHUTDOWN_CONDITION_PORTS, 1},
};


// Pairs of control id and string id, passed to SetControlTexts along with the page title.
constexpr ControlText kLabels[] = {
    {IDC_DEVICE_NAME_LABEL, IDS_DEVICE_NAME_LABEL},
    {IDC_DEVICE_COPYRIGHT, IDS_DEVICE_COPYRIGHT},
    {IDC_DEVICE_LINK, IDS_DEVICE_LINK},
    {IDC_DEVICE_SLEEP_LABEL, IDS_DEVICE_SLEEP_LABEL},
    {IDC_DEVICE_SILENT, IDS_DEVICE_SILENT},
    {IDC_DEVICE_FONTS, IDS_FONTSUB_TITLE},
    {IDC_DEVICE_VERSION_LABEL, IDS_DEVICE_VERSION_LABEL},
    {IDC_DEVICE_SHUTDOWN_GROUP, IDS_DEVICE_SHUTDOWN_GROUP},
    {IDC_DEVICE_SHUTDOWN_TIME_LABEL, IDS_DEVICE_SHUTDOWN_TIME_LABEL},
    {IDC_DEVICE_SHUTDOWN_CONDITION_LABEL, IDS_DEVICE_SHUTDOWN_CONDITION_LABEL},
};

struct HelpTopic {
    int control;
    DWORD topic;
};

// WM_HELP shows the topic of each entry whose control matches; several controls share one topic.
constexpr HelpTopic kHelpTopics[] = {
    {IDC_DEVICE_SLEEP, 1171},        {IDC_DEVICE_SLEEP_LABEL, 1171}, {IDC_DEVICE_VERSION_LABEL, 1170},
    {IDC_DEVICE_LINK, 1170},         {IDC_DEVICE_SETTINGS_GROUP, 1170}, {IDC_DEVICE_FONTS, 1200},
    {IDC_DEVICE_SILENT, 1179},
};

constexpr char kShutdownTimeName[] = "OID_PLATFORM_AUTO_SHUTDOWN_TIME";
constexpr char kShutdownConditionName[] = "OID_PLATFORM_AUTO_SHUTDOWN_CONDITION";
// Texts sent with kAclQueryText to read the shut-down values; the matching names above are sent
// with kAclSetText to set them.
constexpr char kShutdownTimeQuery[] = "<!--#ssi IDr OID_PLATFORM_AUTO_SHUTDOWN_TIME -->";
constexpr char kShutdownConditionQuery[] = "<!--#ssi IDr OID_PLATFORM_AUTO_SHUTDOWN_CONDITION -->";
constexpr char kShutdownEnabledQuery[] = "<!--#ssi IDr OID_PLATFORM_AUTO_SHUTDOWN_ENABLED -->";

// What one page keeps besides its context: whether the user changed the
// shut-down time or condition on this page since it started.
struct DevicePageState {
    // Set by ExchangeShutdownSetting after each query or send, and read by Apply to decide whether
    // to send the time.
    bool shutdownTimeChanged = false;
    bool shutdownConditionChanged = false;
};

// Null before WM_INITDIALOG, after WM_DESTROY, or when allocating the state failed, so every
// caller checks the result.
DevicePageState* StateOf(HWND page) {
    return reinterpret_cast<DevicePageState*>(GetWindowLongPtrW(page, GWLP_USERDATA));
}

// Tells the sheet whether this page has unapplied changes, which enables or disables its Apply
// button.
void MarkChanged(HWND page, bool changed) {
    SendMessageW(GetParent(page), changed ? PSM_CHANGED : PSM_UNCHANGED, WPARAM(page), 0);
}

// Replaces the combo's items with `items` in the order given; item data is set only when
// CB_ADDSTRING returned an index, since its failures are negative.
void FillCombo(HWND page, int control, const ComboItem* items, size_t count, HMODULE dll) {
    HWND combo = GetDlgItem(page, control);
    if (!combo) return;
    SendMessageW(combo, CB_RESETCONTENT, 0, 0);
    for (size_t i = 0; i < count; ++i) {
        const std::u16string text = LoadUiText(dll, items[i].text);
        const LRESULT at = SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
        if (at >= 0) SendMessageW(combo, CB_SETITEMDATA, WPARAM(at), items[i].data);
    }
}

void ShowControl(HWND page, int control, bool shown) {
    if (HWND window = GetDlgItem(page, control)) ShowWindow(window, shown ? SW_SHOW : SW_HIDE);
}
void EnableControl(HWND page, int control, bool enabled) {
    if (HWND window = GetDlgItem(page, control)) EnableWindow(window, enabled);
}

// Hides and disables both shut-down combos together with their group and labels.
void HideShutdownGroup(HWND page) {
    for (int control : {IDC_DEVICE_SHUTDOWN_GROUP, IDC_DEVICE_SHUTDOWN_TIME_LABEL,
                        IDC_DEVICE_SHUTDOWN_CONDITION_LABEL, IDC_DEVICE_SHUTDOWN_TIME, IDC_DEVICE_SHUTDOWN_CONDITION})
        ShowControl(page, control, false);
    EnableControl(page, IDC_DEVICE_SHUTDOWN_TIME, false);
    EnableControl(page, IDC_DEVICE_SHUTDOWN_CONDITION, false);
}

void ShowBusyMessage(HWND page, UiContext* context) {
    HMODULE dll = context ? context->languageDll : nullptr;
    const std::u16string text = LoadUiText(dll, IDS_PRINTER_BUSY);
    const std::u16string caption = LoadUiText(dll, IDS_PRINTER_BUSY_CAPTION);
    UiMessageBox(page, text.c_str(), caption.c_str(), MB_OK);
}

// The level-2 information of the page's printer, or none.
std::unique_ptr<BYTE[]> PrinterInfo2(HANDLE printer) {
    DWORD needed = 0;
    GetPrinterW(printer, 2, nullptr, 0, &needed);
    if (!needed) return nullptr;
    std::unique_ptr<BYTE[]> buffer(new (std::nothrow) BYTE[needed]);
    if (!buffer || !GetPrinterW(printer, 2, buffer.get(), needed, &needed)) return nullptr;
    return buffer;
}

// Whether the printer's name holds a backslash (a connection to a printer
// of another computer).
bool PrinterNameHasBackslash(HANDLE printer) {
    DWORD needed = 0;
    GetPrinterW(printer, 1, nullptr, 0, &needed);
    // A name that cannot be read counts as having a backslash, so MayChangePrinter then depends on
    // the administrator check alone.
    if (!needed) return true;
    std::unique_ptr<BYTE[]> buffer(new (std::nothrow) BYTE[needed]);
    if (!buffer || !GetPrinterW(printer, 1, buffer.get(), needed, &needed)) return true;
    auto* info = reinterpret_cast<PRINTER_INFO_1W*>(buffer.get());
    for (LPCWSTR c = info->pName; c && *c; ++c)
        if (*c == u'\\') return true;
    return false;
}

// Whether this user may change the printer's shared settings: a local
// printer, or an administrator.
bool MayChangePrinter(HANDLE printer) { return !PrinterNameHasBackslash(printer) || IsUserAdministrator(); }

// A printer-data value as text of at most `chars` units; false when it is
// missing, not text, or not ended inside its size.
bool ReadPrinterText(HANDLE printer, LPCWSTR name, WCHAR* text, DWORD chars) {
    DWORD type = 0, size = 0;
    // The buffer holds `chars` units; a larger value makes the call fail, and this returns false.
    if (GetPrinterDataW(printer, const_cast<LPWSTR>(name), &type, reinterpret_cast<LPBYTE>(text),
                        chars * sizeof(WCHAR), &size) != ERROR_SUCCESS)
        return false;
    // Requires a REG_SZ of at least one whole unit and an even byte count, then a terminator
    // within the bytes returned, so the caller's buffer never lacks an end.
    if (type != REG_SZ || size < sizeof(WCHAR) || size % sizeof(WCHAR)) return false;
    const DWORD units = size / sizeof(WCHAR);
    for (DWORD i = 0; i < units; ++i)
        if (text[i] == 0) return true;
    return false;
}

// A printer-data value read as a whole decimal number; `missing` when it
// cannot be read or holds anything else.
long ReadPrinterNumber(HANDLE printer, LPCWSTR name, long missing) {
    WCHAR text[16] = {};
    // An empty text is also `missing`.
    if (!ReadPrinterText(printer, name, text, 16) || !text[0]) return missing;
    long value = 0;
    for (const WCHAR* c = text; *c; ++c) {
        // Only digits are taken, so a sign or a space gives `missing`. The check before each
        // multiply stops long digit strings from overflowing: "15" gives 15, while eight or more
        // digits give `missing`.
        if (*c < u'0' || *c > u'9' || value > 100000) return missing;
        value = value * 10 + (*c - u'0');
    }
    return value;
}

void WritePrinterNumber(HANDLE printer, LPCWSTR name, long value) {
    WCHAR text[16];
    // Stored as decimal text, the form ReadPrinterNumber reads back; the size counts the
    // terminator.
    wsprintfW(text, u"%d", int(value));
    SetPrinterDataW(printer, const_cast<LPWSTR>(name), REG_SZ, reinterpret_cast<LPBYTE>(text),
                    DWORD((lstrlenW(text) + 1) * sizeof(WCHAR)));
}

// Reads or sets one shut-down setting; see the page's Apply.
int ExchangeShutdownSetting(HWND page, BOOL set, int status, int control, int defaultValue, WORD request,
                            const char* text) {
    // With `set` it sends the combo's choice, otherwise it reads the printer's value; the result
    // is nonzero only when the request went out with status 1 and succeeded.
    UiContext* context = UiContextOfPage(page);
    HANDLE printer = context ? context->printer : nullptr;
    // Users who may not change the printer see the combo disabled, not hidden.
    if (MayChangePrinter(printer))
        ShowControl(page, control, true);
    else
        EnableControl(page, control, false);
    int value = 0;
    if (set) value = int(GetComboSelectionData(page, control));
    int result = 0;
    // Only status 1 sends; status 0 with `set` shows the busy message and arms the timer, and any
    // other status leaves result 0.
    if (status == 1) {
        result = AclSendText(printer, &value, set, request, text);
    } else if (status == 0 && set) {
        ShowBusyMessage(page, context);
        SetTimer(page, kRemarkTimer, kRemarkDelay, nullptr);
        result = 0;
    }
    // With a default: a zero value is replaced by the default and selected. With -1 (every call
    // shown here): the selection is compared with the value. For example, a printer reporting 4
    // while 8 is selected marks the page changed and sets the matching flag in the state.
    if (defaultValue != -1) {
        if (value == 0) value = defaultValue;
        SelectComboByData(page, control, value);
    } else {
        const bool changed = GetComboSelectionData(page, control) != value;
        MarkChanged(page, changed);
        if (DevicePageState* state = StateOf(page))
            (control == IDC_DEVICE_SHUTDOWN_TIME ? state->shutdownTimeChanged : state->shutdownConditionChanged) =
                changed;
    }
    return result;
}

// Whether requests for the sleep time and silent printing go to the printer.
bool SendsDeviceSettings(HWND page, HANDLE printer) {
    // A network port never gets these requests, and neither does a printer the user may not
    // change.
    if (IsNetworkPort(page)) return false;
    return MayChangePrinter(printer);
}

// Sends the chosen sleep time; false when the apply must end here (a busy
// printer, or one that refused it).
bool ApplySleepTime(HWND page, UiContext* context) {
    const LRESULT minutes = GetComboSelectionData(page, IDC_DEVICE_SLEEP);
    // No selection (CB_ERR) or no window (-2) means there is nothing to send, and the apply goes
    // on.
    if (minutes <= 0 || !SendsDeviceSettings(page, context->printer)) return true;
    const int status = QueryPrinterStatus(page);
    if (status == 1) {
        int value = int(minutes);
        // The stored value says what the printer holds: it is written only
        // once the printer took it.
        if (!AclSendCommand(context->printer, &value, TRUE, kAclSetSleepTime)) {
            SetTimer(page, kRemarkTimer, kRemarkDelay, nullptr);
            return false;
        }
        // Written only after the printer accepted the value, so SleepOrSilentChanged compares
        // against what the printer holds.
        WritePrinterNumber(context->printer, u"SleepTime", long(minutes));
        return true;
    }
    if (status == 0) {
        ShowBusyMessage(page, context);
        SetTimer(page, kRemarkTimer, kRemarkDelay, nullptr);
        return false;
    }
    // A status other than 0 or 1 skips the send and lets the apply go on.
    return true;
}

void ApplySilentPrinting(HWND page, UiContext* context) {
    // A refused send leaves "SilentPrint" unchanged, so the next SleepOrSilentChanged still
    // reports a difference.
    if (!SendsDeviceSettings(page, context->printer)) return;
    const int status = QueryPrinterStatus(page);
    if (status == 1) {
        int value = context->silentPrint ? 1 : 0;
        if (AclSendCommand(context->printer, &value, TRUE, kAclSetSilent))
            WritePrinterNumber(context->printer, u"SilentPrint", context->silentPrint ? 1 : 0);
    } else if (status == 0) {
        ShowBusyMessage(page, context);
        SetTimer(page, kRemarkTimer, kRemarkDelay, nullptr);
    }
}

// Sends what changed to the printer, then commits the page; an apply that
// ends early (a busy printer, a refused setting) leaves the page changed.
void Apply(HWND page, UiContext* context) {
    // Set first, so every early return still answers PSNRET_NOERROR; the timer armed on those
    // paths then marks the page changed again.
    SetWindowLongPtrW(page, DWLP_MSGRESULT, PSNRET_NOERROR);
    // Queried once, before any sending; the shut-down settings use this same status.
    const int status = QueryPrinterStatus(page);
    if (SleepOrSilentChanged(page)) {
        // A false result ends the whole apply, so ApplyPageSettings is skipped and neither
        // shut-down setting is sent.
        if (!ApplySleepTime(page, context)) return;
        ApplySilentPrinting(page, context);
    }
    if (status != 0) {
        int enabled = 0;
        // The shut-down settings are sent only when the printer answers the enabled query with a
        // nonzero value.
        if (AclSendText(context->printer, &enabled, FALSE, kAclQueryText, kShutdownEnabledQuery) && enabled) {
            DevicePageState* state = StateOf(page);
            // A time send that fails (result 0) ends the apply before the condition and before the
            // page is committed.
            if (state && state->shutdownTimeChanged &&
                !ExchangeShutdownSetting(page, TRUE, status, IDC_DEVICE_SHUTDOWN_TIME, -1, kAclSetText,
                                         kShutdownTimeName))
                return;
            if (state && state->shutdownConditionChanged)
                ExchangeShutdownSetting(page, TRUE, status, IDC_DEVICE_SHUTDOWN_CONDITION, -1, kAclSetText,
                                        kShutdownConditionName);
        }
    }
    // Commits the page's other settings through the shared sheet code, reached only when no step
    // above ended the apply.
    ApplyPageSettings(page, context);
}

void Initialise(HWND page, UiContext* context) {
    HMODULE dll = context->languageDll;
    SetControlTexts(page, dll, IDS_DEVICE_TITLE, kLabels);
    std::unique_ptr<BYTE[]> info = PrinterInfo2(context->printer);
    // The printer's name comes from level-2 information and stays unset when that cannot be read.
    if (info) SetDlgItemTextW(page, IDC_DEVICE_PRINTER_NAME, reinterpret_cast<PRINTER_INFO_2W*>(info.get())->pPrinterName);

    WCHAR version[MAX_PATH];
    FormatDriverVersion(version, context->printer);
    ShowControl(page, IDC_DEVICE_VERSION, true);
    // An unknown version (none could be read, or all zero) is not shown.
    if (!version[0] || lstrcmpW(version, u"0.0.0.0") == 0)
        ShowControl(page, IDC_DEVICE_VERSION, false);
    else
        SetDlgItemTextW(page, IDC_DEVICE_VERSION, version);

    WCHAR copyright[MAX_PATH];
    ReadCopyrightText(context->driverName, copyright);
    const std::u16string line = LoadUiText(dll, IDS_DEVICE_COPYRIGHT) + copyright;
    SetDlgItemTextW(page, IDC_DEVICE_COPYRIGHT, line.c_str());

    // Hidden unless level-6 driver information holds a non-empty maker's URL, the same test
    // OnCommand uses before opening it.
    ShowControl(page, IDC_DEVICE_LINK, false);
    DWORD needed = 0;
    GetPrinterDriverW(context->printer, nullptr, 6, nullptr, 0, &needed);
    if (needed) {
        std::unique_ptr<BYTE[]> driver(new (std::nothrow) BYTE[needed]);
        if (driver && GetPrinterDriverW(context->printer, nullptr, 6, driver.get(), needed, &needed)) {
            auto* driverInfo = reinterpret_cast<DRIVER_INFO_6W*>(driver.get());
            if (driverInfo->pszOEMUrl && driverInfo->pszOEMUrl[0]) ShowControl(page, IDC_DEVICE_LINK, true);
        }
    }

    FillCombo(page, IDC_DEVICE_SLEEP, kSleepItems, std::size(kSleepItems), dll);
    FillCombo(page, IDC_DEVICE_SHUTDOWN_TIME, kShutdownTimeItems, std::size(kShutdownTimeItems), dll);
    FillCombo(page, IDC_DEVICE_SHUTDOWN_CONDITION, kShutdownConditionItems, std::size(kShutdownConditionItems), dll);
    // Only a USB monitor port shows sleep, silent and shut-down controls; other ports hide them
    // all.
    if (IsUsbMonitorPort(context->printer)) {
        int values[5];
        // Starts from DeviceSettingQuery's defaults, and AclQueryDeviceSettings replaces them
        // unless the printer is busy (status 0).
        for (int i = 0; i < 5; ++i) values[i] = DeviceSettingQuery[i].defaultValue;
        const int status = QueryPrinterStatus(page);
        if (status != 0) AclQueryDeviceSettings(context->printer, values);
        // The printer keeps the sleep time in seconds.
        SelectComboByData(page, IDC_DEVICE_SLEEP, values[0] / 60);
        // Kept in the context as 0 or 1, the form OnCommand and ApplySilentPrinting compare and
        // send.
        context->silentPrint = values[1] ? 1 : 0;
        CheckDlgButton(page, IDC_DEVICE_SILENT, values[1] ? BST_CHECKED : BST_UNCHECKED);
        SelectComboByData(page, IDC_DEVICE_SHUTDOWN_TIME, values[3]);
        SelectComboByData(page, IDC_DEVICE_SHUTDOWN_CONDITION, values[4]);
        // The shut-down group is hidden only when the printer answered (status 1) and the third
        // queried value is zero.
        if (values[2] == 0 && status == 1) HideShutdownGroup(page);
    } else {
        ShowControl(page, IDC_DEVICE_SLEEP_LABEL, false);
        for (int control : {IDC_DEVICE_SLEEP, IDC_DEVICE_SILENT}) {
            EnableControl(page, control, false);
            ShowControl(page, control, false);
        }
        HideShutdownGroup(page);
    }
}

void OnCommand(HWND page, UiContext* context, int control, int notification) {
    switch (control) {
        case IDC_DEVICE_LINK: {
            if (notification != BN_CLICKED) break;
            DWORD needed = 0;
            // Reads the driver information again at click time rather than keeping the buffer from
            // Initialise.
            GetPrinterDriverW(context->printer, nullptr, 6, nullptr, 0, &needed);
            if (!needed) break;
            std::unique_ptr<BYTE[]> driver(new (std::nothrow) BYTE[needed]);
            if (!driver || !GetPrinterDriverW(context->printer, nullptr, 6, driver.get(), needed, &needed)) break;
            auto* driverInfo = reinterpret_cast<DRIVER_INFO_6W*>(driver.get());
            if (driverInfo->pszOEMUrl && driverInfo->pszOEMUrl[0])
                ShellExecuteW(page, u"open", driverInfo->pszOEMUrl, nullptr, nullptr, SW_SHOWNORMAL);
            break;
        }
        case IDC_DEVICE_SLEEP: {
            if (notification != CBN_SELCHANGE) break;
            const int status = QueryPrinterStatus(page);
            int printerValue = 0;
            if (status == 1) {
                // A failed query, a busy printer or any other status leaves 0 to compare against
                // the selection.
                if (!AclSendCommand(context->printer, &printerValue, FALSE, kAclQuerySleepTime)) printerValue = 0;
            } else if (status == 0) {
                ShowBusyMessage(page, context);
            }
            MarkChanged(page, GetComboSelectionData(page, IDC_DEVICE_SLEEP) != printerValue);
            break;
        }
        case IDC_DEVICE_SHUTDOWN_TIME:
        case IDC_DEVICE_SHUTDOWN_CONDITION:
            if (notification != CBN_SELCHANGE) break;
            ExchangeShutdownSetting(page, FALSE, QueryPrinterStatus(page), control, -1, kAclQueryText,
                                    control == IDC_DEVICE_SHUTDOWN_TIME ? kShutdownTimeQuery
                                                                        : kShutdownConditionQuery);
            break;
        case IDC_DEVICE_FONTS:
            if (notification != BN_CLICKED) break;
            // Values above zero from the font substitution dialog mark the page changed; 0 and -1
            // leave it as it is.
            if (DialogBoxParamW(context->languageDll, MAKEINTRESOURCEW(IDD_FONT_SUBSTITUTION), page,
                                FontSubstitutionDlgProc, reinterpret_cast<LPARAM>(context)) > 0)
                MarkChanged(page, true);
            break;
        case IDC_DEVICE_SILENT: {
            if (notification != BN_CLICKED) break;
            // The context is updated at once, and the change is judged against its previous value,
            // so checking and unchecking again marks the page unchanged.
            const INT checked = IsDlgButtonChecked(page, IDC_DEVICE_SILENT) == BST_CHECKED ? 1 : 0;
            const bool changed = checked != context->silentPrint;
            context->silentPrint = checked;
            MarkChanged(page, changed);
            break;
        }
    }
}

INT_PTR Procedure(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        // The state may be null if allocation fails; StateOf's callers check for that.
        UiContext* context = KeepPageContext(page, lParam);
        auto* state = new (std::nothrow) DevicePageState;
        SetWindowLongPtrW(page, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(state));
        // Returning TRUE lets the dialog manager set the default focus.
        if (context) Initialise(page, context);
        return TRUE;
    }
    UiContext* context = UiContextOfPage(page);
    // Until a context is kept, every later message is left to default handling.
    if (!context) return FALSE;
    switch (message) {
        case WM_COMMAND:
            OnCommand(page, context, LOWORD(wParam), HIWORD(wParam));
            return TRUE;
        case WM_NOTIFY: {
            const auto* header = reinterpret_cast<const NMHDR*>(lParam);
            if (!header) return FALSE;
            switch (header->code) {
                case PSN_APPLY:
                    Apply(page, context);
                    return TRUE;
                case PSN_RESET:
                    // Cancelling the sheet clears the context's applied flag.
                    context->applied = FALSE;
                    return TRUE;
                case PSN_HELP:
                    ShowHelpTopic(page, kPageHelpTopic, context->driverName);
                    // A result of 1 tells the sheet that the help request was handled.
                    SetWindowLongPtrW(page, DWLP_MSGRESULT, 1);
                    return TRUE;
            }
            return FALSE;
        }
        case WM_HELP: {
            const auto* help = reinterpret_cast<const HELPINFO*>(lParam);
            if (help)
                for (const HelpTopic& topic : kHelpTopics)
                    if (topic.control == help->iCtrlId) ShowHelpTopic(page, topic.topic, context->driverName);
            return TRUE;
        }
        case WM_TIMER:
            if (wParam == kRemarkTimer) {
                // Killed first so it fires once per arming.
                KillTimer(page, kRemarkTimer);
                MarkChanged(page, true);
            }
            return TRUE;
        case WM_MOUSEMOVE:
            // Forces the arrow cursor over the page; FALSE leaves the message to default handling.
            SetCursor(LoadCursorW(nullptr, IDC_ARROW));
            return FALSE;
        case WM_DESTROY:
            // Frees the state made at WM_INITDIALOG and clears the pointer, so a later StateOf
            // gives null.
            delete StateOf(page);
            SetWindowLongPtrW(page, GWLP_USERDATA, 0);
            return FALSE;
    }
    return FALSE;
}

}  // namespace device_page

LRESULT GetComboSelectionData(HWND window, int control) {
    // -2 sets a missing window apart from CB_ERR (-1) for no selection; callers only compare
    // against item data, and none of those is negative.
    if (!window) return -2;
    const LRESULT selected = SendDlgItemMessageW(window, control, CB_GETCURSEL, 0, 0);
    if (selected < 0) return CB_ERR;
    return SendDlgItemMessageW(window, control, CB_GETITEMDATA, WPARAM(selected), 0);
}

int SelectComboByData(HWND window, int control, LRESULT data) {
    if (!window) return -2;
    const LRESULT count = SendDlgItemMessageW(window, control, CB_GETCOUNT, 0, 0);
    // A linear scan that stops at the first match, so with duplicate data the earlier item wins.
    for (LRESULT i = 0; i < count; ++i) {
        if (SendDlgItemMessageW(window, control, CB_GETITEMDATA, WPARAM(i), 0) == data) {
            SendDlgItemMessageW(window, control, CB_SETCURSEL, WPARAM(i), 0);
            return int(i);
        }
    }
    SendDlgItemMessageW(window, control, CB_SETCURSEL, 0, 0);
    return -1;
}

bool SleepOrSilentChanged(HWND page) {
    UiContext* context = UiContextOfPage(page);
    if (!context) return false;
    // A missing sleep value reads as -1, which equals CB_ERR, so an empty combo and a missing
    // value count as equal. For example, "15" with 15 selected and "1" with the box checked gives
    // false.
    const long sleep = device_page::ReadPrinterNumber(context->printer, u"SleepTime", -1);
    const long silent = device_page::ReadPrinterNumber(context->printer, u"SilentPrint", 0);
    const bool checked = IsDlgButtonChecked(page, IDC_DEVICE_SILENT) == BST_CHECKED;
    return GetComboSelectionData(page, IDC_DEVICE_SLEEP) != sleep || (checked ? 1 : 0) != silent;
}

INT_PTR CALLBACK DeviceSettingsPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
    // Forwards to the page procedure, which keeps the page's code in its namespace.
    return device_page::Procedure(page, message, wParam, lParam);
}
