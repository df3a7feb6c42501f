/*
 * Holds the table of dialog rows and applies one row to a key message, checking its rules in a
 * fixed order.
 */
#include "setup/install/keyfilter.h"

#include <iterator>

#include "setup/res/resource.h"

namespace {

// The keys the install pages swallow: Cancel (Ctrl+Break), Space, Insert,
// the keypad's minus and F4.
constexpr BYTE kInstallPageKeys[] = {VK_CANCEL, VK_SPACE, VK_INSERT, VK_SUBTRACT, VK_F4};

// Every row shares one key list and has no space edits, so in these dialogs Space is swallowed in
// every edit as well.
#define INSTALL_PAGE_ROW(templateId, dialog) \
    {templateId, dialog, kInstallPageKeys, std::size(kInstallPageKeys), nullptr, 0}

// One row per dialog.
constexpr DialogKeyRow kDialogKeyRows[] = {
    INSTALL_PAGE_ROW(IDD_AGREEMENT, "CDlg_Agreement"),
    INSTALL_PAGE_ROW(IDD_SEARCH_NET_PRINT, "CDlg_SearchNetPrint"),
    INSTALL_PAGE_ROW(IDD_INSTALL, "CDlg_Install"),
    INSTALL_PAGE_ROW(IDD_INSTALL_COMPLETE, "CDlg_InstallComplete"),
    INSTALL_PAGE_ROW(IDD_UNINSTALL_DOING, "CDlg_UinstallDoing"),
    INSTALL_PAGE_ROW(IDD_UNINSTALL_COMPLETE, "Cdlg_UnistallComplete"),
    INSTALL_PAGE_ROW(IDD_UNINSTALL_MAIN, "CDlg_UnistallMainManage"),
    INSTALL_PAGE_ROW(IDD_FRESH, "CDlg_Fresh"),
    INSTALL_PAGE_ROW(IDD_ASK_SHOW_WIFI, "Dlg_AskShowWIFI"),
    INSTALL_PAGE_ROW(IDD_SHOW_WAIT, "CDlg_ShowWait"),
    INSTALL_PAGE_ROW(IDD_GIF_SHOW, "GifShowDialog"),
};

#undef INSTALL_PAGE_ROW

bool IsKeyMessage(UINT message) {
    return message == WM_KEYDOWN || message == WM_KEYUP || message == WM_SYSKEYDOWN || message == WM_SYSKEYUP;
}

// Only a direct child of the dialog counts; a control nested deeper never matches.
bool IsSpaceEdit(const DialogKeyRow& row, HWND dialog, HWND target) {
    if (!target || GetParent(target) != dialog) return false;
    const int id = GetDlgCtrlID(target);
    for (size_t i = 0; i < row.spaceEditCount; ++i)
        if (row.spaceEdits[i] == id) return true;
    return false;
}

}  // namespace

const DialogKeyRow* FindDialogKeyRow(UINT templateId) {
    for (const DialogKeyRow& row : kDialogKeyRows)
        if (row.templateId == templateId) return &row;
    return nullptr;
}

BOOL SwallowsDialogKey(const DialogKeyRow& row, HWND dialog, const MSG& msg) {
    if (!IsKeyMessage(msg.message)) return FALSE;
    // This exemption comes first, so it beats both the Space key-down rule and VK_SPACE in the key
    // list.
    if (msg.wParam == VK_SPACE && IsSpaceEdit(row, dialog, msg.hwnd)) return FALSE;
    if (msg.message == WM_KEYDOWN &&
        (msg.wParam == VK_RETURN || msg.wParam == VK_ESCAPE || msg.wParam == VK_SPACE))
        return TRUE;
    // The whole lParam is compared, so any other bit set means no match.
    if (msg.lParam == 0x2000) return TRUE;
    // Checked for all four key messages, which is how Alt+F4's WM_SYSKEYDOWN is caught.
    for (size_t i = 0; i < row.keyCount; ++i)
        if (msg.wParam == row.keys[i]) return TRUE;
    return FALSE;
}

BOOL FilterDialogKeys(UINT templateId, HWND dialog, const MSG* msg) {
    const DialogKeyRow* row = FindDialogKeyRow(templateId);
    // FALSE for a template without a row or a null message.
    return row && msg && SwallowsDialogKey(*row, dialog, *msg);
}
