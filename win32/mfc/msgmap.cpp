// Dispatching through message maps (see afxmsg.h): the class's own map
// first, then its bases'; the first entry that fits is the only one tried.
// WM_COMMAND and WM_NOTIFY go to the control's object first (reflection),
// then to the parent's entries for the code and the control's id. A
// command's code is 0 for a menu or an accelerator (no control), as it is
// for BN_CLICKED; a command of id 0 goes to no entry.
#include "mfc/afxstate.h"

// Each message first goes through OnWndMsg, which splits it into a command, a notification or
// anything else. A command or notification is first offered to the sending control's permanent
// object through ReflectToChild. That call reaches the control's OnChildNotify, which searches the
// control's own maps under WM_REFLECT_BASE keys. Only if that fails does the parent search its
// maps by code and id. Every other message is searched by its key alone. CWnd's own map catches
// the colour and owner-draw messages so that its handlers can reflect them to the child before
// default processing.
IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap() {
    // The entry with a null pfn ends the scan in DispatchToMap, and the null base-map pointer ends
    // the walk up the bases, so this map matches nothing.
    static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, nullptr}};
    static const AFX_MSGMAP map = {nullptr, entries};
    return &map;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

namespace {

// This relies on WM_CTLCOLORMSGBOX through WM_CTLCOLORSTATIC being consecutive message numbers,
// which OnCtlColor also uses to rebuild the message.
bool IsCtlColor(UINT message) { return message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC; }

// An entry covering ids 100 to 105 with code 0 fits a menu command of id 103. Reflected keys match
// on the code alone, because the control's own map is searched with id 0.
bool Fits(const AFX_MSGMAP_ENTRY& entry, UINT key, UINT code, UINT id) {
    if (entry.nMessage != key) return false;
    switch (key) {
        case WM_COMMAND:
        case WM_NOTIFY:
            return entry.nCode == code && id >= entry.nID && id <= entry.nLastID;
        case WM_REFLECT_BASE + WM_COMMAND:
        case WM_REFLECT_BASE + WM_NOTIFY:
            return entry.nCode == code;
        default:
            return true;
    }
}

}  // namespace

BOOL CCmdTarget::DispatchToMap(UINT key, UINT code, UINT id, AFX_MSGCALL& call) {
    for (const AFX_MSGMAP* map = GetMessageMap(); map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        // The first fitting entry's return value is final, even when it is FALSE; no later entry
        // or base map is tried.
        for (const AFX_MSGMAP_ENTRY* entry = map->lpEntries; entry && entry->pfn; ++entry) {
            if (Fits(*entry, key, code, id)) return entry->pfn(this, call);
        }
    }
    return FALSE;
}

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
    ON_WM_CTLCOLOR()
    ON_WM_DRAWITEM()
END_MESSAGE_MAP()

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    LRESULT result = 0;
    BOOL handled = FALSE;
    if (message == WM_COMMAND) {
        handled = OnCommand(wParam, lParam);
        // A command's result is 1 or 0, depending on whether a handler took it.
        result = handled;
    } else if (message == WM_NOTIFY) {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        // OnNotify is reached only with a header and a sender window, so it can read them
        // unchecked.
        handled = header && header->hwndFrom && OnNotify(wParam, lParam, &result);
    } else {
        AFX_MSGCALL call{message, wParam, lParam, 0};
        // All seven colour messages are searched under the single WM_CTLCOLOR key.
        handled = DispatchToMap(IsCtlColor(message) ? WM_CTLCOLOR : message, 0, 0, call);
        result = call.result;
    }
    // *pResult is left alone when nothing handled the message, so the caller's default result
    // stands.
    if (handled && pResult) *pResult = result;
    return handled;
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT id = LOWORD(wParam);
    HWND control = reinterpret_cast<HWND>(lParam);
    UINT code = HIWORD(wParam);
    // Without a control window, an accelerator's code of 1 becomes 0, so menu and accelerator
    // commands fit the same entries.
    if (!control) {
        code = 0;
    } else if (afx::ReflectToChild(control, WM_COMMAND, wParam, lParam, nullptr)) {
        return TRUE;
    }
    if (id == 0) return FALSE;
    AFX_MSGCALL call{WM_COMMAND, wParam, lParam, 0};
    return DispatchToMap(WM_COMMAND, code, id, call);
}

BOOL CWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    if (afx::ReflectToChild(header->hwndFrom, WM_NOTIFY, wParam, lParam, pResult)) return TRUE;
    // The control's id from the header selects the entry's id range, and the header's code must
    // match exactly.
    AFX_MSGCALL call{WM_NOTIFY, wParam, lParam, 0};
    if (!DispatchToMap(WM_NOTIFY, header->code, UINT(header->idFrom), call)) return FALSE;
    if (pResult) *pResult = call.result;
    return TRUE;
}

BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    return ReflectChildNotify(message, wParam, lParam, pResult);
}

BOOL CWnd::ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    AFX_MSGCALL call{message, wParam, lParam, 0};
    BOOL handled = FALSE;
    switch (message) {
        case WM_COMMAND:
            // The id is 0 here because reflected keys match on the code alone.
            handled = DispatchToMap(WM_REFLECT_BASE + WM_COMMAND, HIWORD(wParam), 0, call);
            break;
        case WM_NOTIFY:
            handled = DispatchToMap(WM_REFLECT_BASE + WM_NOTIFY, reinterpret_cast<NMHDR*>(lParam)->code, 0, call);
            break;
        case WM_DRAWITEM:
        case WM_MEASUREITEM:
        case WM_DELETEITEM:
        case WM_COMPAREITEM:
        case WM_HSCROLL:
        case WM_VSCROLL:
            handled = DispatchToMap(WM_REFLECT_BASE + message, 0, 0, call);
            break;
        default:
            if (IsCtlColor(message)) handled = DispatchToMap(WM_REFLECT_BASE + WM_CTLCOLOR, 0, 0, call);
            break;
    }
    if (handled && pResult) *pResult = call.result;
    return handled;
}

namespace afx {

BOOL ReflectToChild(HWND child, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    CWnd* control = CWnd::FromHandlePermanent(child);
    if (!control) return FALSE;
    LRESULT ignored = 0;
    // OnChildNotify always receives a writable result pointer, even when the caller passed none.
    return control->OnChildNotify(message, wParam, lParam, pResult ? pResult : &ignored);
}

}  // namespace afx

BOOL CWnd::ReflectLastMsg(HWND hWndChild, LRESULT* pResult) {
    // The message reflected is the one the thread is handling right now, so this only makes sense
    // from inside a handler.
    const MSG& msg = afx::InnermostMessage();
    return afx::ReflectToChild(hWndChild, msg.message, msg.wParam, msg.lParam, pResult);
}

BOOL CWnd::SendChildNotifyLastMsg(LRESULT* pResult) {
    const MSG& msg = afx::InnermostMessage();
    LRESULT ignored = 0;
    return OnChildNotify(msg.message, msg.wParam, msg.lParam, pResult ? pResult : &ignored);
}

HBRUSH CWnd::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
    LRESULT result = 0;
    // The message is rebuilt from the index; for example, CTLCOLOR_EDIT (1) gives
    // WM_CTLCOLORMSGBOX + 1, which is WM_CTLCOLOREDIT.
    if (pWnd && pDC &&
        afx::ReflectToChild(pWnd->m_hWnd, WM_CTLCOLORMSGBOX + nCtlColor, reinterpret_cast<WPARAM>(pDC->m_hDC),
                            reinterpret_cast<LPARAM>(pWnd->m_hWnd), &result))
        return reinterpret_cast<HBRUSH>(result);
    return reinterpret_cast<HBRUSH>(Default());
}

void CWnd::OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct) {
    // Menu items have no control window to reflect to, so they go straight to default processing.
    if (lpDrawItemStruct && lpDrawItemStruct->CtlType != ODT_MENU &&
        afx::ReflectToChild(lpDrawItemStruct->hwndItem, WM_DRAWITEM, WPARAM(nIDCtl),
                            reinterpret_cast<LPARAM>(lpDrawItemStruct), nullptr))
        return;
    Default();
}
