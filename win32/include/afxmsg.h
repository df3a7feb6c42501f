// Message maps: the table of handlers a window class declares with
// DECLARE_MESSAGE_MAP and writes between BEGIN_MESSAGE_MAP and
// END_MESSAGE_MAP.
//
// A message goes to the first entry that takes it, looking in the class's
// own map and then in its base classes' maps; when none takes it, the
// window's default processing runs (see CWnd::WindowProc in afxwin.h).
// Each entry calls its handler through a pointer of the class the map
// belongs to, so a handler the class redeclares is the one called.
// Handlers given by name are given as member pointers: ON_BN_CLICKED(IDOK,
// &CMyDialog::OnOk).
//
// Notifications a control sends its parent (WM_COMMAND, WM_NOTIFY) are
// first offered to the control's own object when the framework knows it:
// its ON_CONTROL_REFLECT and ON_NOTIFY_REFLECT entries take them before the
// parent's map (an _EX handler answering FALSE leaves them to the parent).
// WM_CTLCOLOR* and WM_DRAWITEM reach the control's ON_WM_CTLCOLOR_REFLECT
// handler, or its DrawItem, from the parent's base OnCtlColor and
// OnDrawItem, that is when the parent has no handler of its own or its
// handler calls the base's.
#pragma once
#include <windows.h>

class CCmdTarget;

// The message a handler is called for; `result` is what the window
// procedure answers.
struct AFX_MSGCALL {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    LRESULT result;
};

// Calls the handler; FALSE when the handler declines the message (only the
// _EX reflection handlers and a NULL CtlColor brush do).
typedef BOOL (*AFX_PMSG)(CCmdTarget* target, AFX_MSGCALL& call);

struct AFX_MSGMAP_ENTRY {
    UINT nMessage;  // the message, or WM_REFLECT_BASE + message for a reflected one
    UINT nCode;     // WM_COMMAND's or WM_NOTIFY's notification code
    UINT nID;       // the control ids nID..nLastID of a WM_COMMAND or WM_NOTIFY entry
    UINT nLastID;
    AFX_PMSG pfn;  // null ends the table
};

struct AFX_MSGMAP {
    const AFX_MSGMAP* (*pfnGetBaseMap)();
    const AFX_MSGMAP_ENTRY* lpEntries;
};

// Messages a control gets back from its parent.
#define WM_REFLECT_BASE 0xBC00
// Every WM_CTLCOLOR* message has one entry under this key; the handler
// gets the kind (CTLCOLOR_EDIT ...) from the message.
#define WM_CTLCOLOR 0x0019
#define CTLCOLOR_MSGBOX 0
#define CTLCOLOR_EDIT 1
#define CTLCOLOR_LISTBOX 2
#define CTLCOLOR_BTN 3
#define CTLCOLOR_DLG 4
#define CTLCOLOR_SCROLLBAR 5
#define CTLCOLOR_STATIC 6

// A message a framework window's modal loop sends it while its queue is
// empty (wParam MSGF_DIALOGBOX, lParam the idle count).
#define WM_KICKIDLE 0x036A

#define afx_msg

#define DECLARE_MESSAGE_MAP()                    \
protected:                                       \
    static const AFX_MSGMAP* GetThisMessageMap(); \
    const AFX_MSGMAP* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                          \
    const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
    const AFX_MSGMAP* theClass::GetThisMessageMap() {                                   \
        using ThisClass [[maybe_unused]] = theClass;                                    \
        using TheBaseClass = baseClass;                                                 \
        static const AFX_MSGMAP_ENTRY _messageEntries[] = {

#define END_MESSAGE_MAP()                                                                    \
    {0, 0, 0, 0, nullptr}                                                                    \
    }                                                                                        \
    ;                                                                                        \
    static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &_messageEntries[0]}; \
    return &messageMap;                                                                      \
    }

// The handler of one entry: the statements run with `afxThis` (the object
// as the map's class) and `afxCall` (the message).
#define AFX_MSG_THUNK(...)                                                  \
    [](CCmdTarget* afxTarget, AFX_MSGCALL& afxCall) -> BOOL {                \
        ThisClass* afxThis = static_cast<ThisClass*>(afxTarget);             \
        (void)afxThis;                                                       \
        (void)afxCall;                                                       \
        __VA_ARGS__                                                          \
    }
#define AFX_WM_ENTRY(message, ...) {message, 0, 0, 0, AFX_MSG_THUNK(__VA_ARGS__ return TRUE;)},
#define AFX_POINT_ARG CPoint(afxCall.lParam)

// --- Window messages ---
#define ON_WM_CREATE() \
    AFX_WM_ENTRY(WM_CREATE, afxCall.result = afxThis->OnCreate(reinterpret_cast<LPCREATESTRUCTW>(afxCall.lParam));)
#define ON_WM_DESTROY() AFX_WM_ENTRY(WM_DESTROY, afxThis->OnDestroy();)
#define ON_WM_NCDESTROY() AFX_WM_ENTRY(WM_NCDESTROY, afxThis->OnNcDestroy();)
#define ON_WM_CLOSE() AFX_WM_ENTRY(WM_CLOSE, afxThis->OnClose();)
#define ON_WM_PAINT() AFX_WM_ENTRY(WM_PAINT, afxThis->OnPaint();)
#define ON_WM_ERASEBKGND()                                                                      \
    AFX_WM_ENTRY(WM_ERASEBKGND, afxCall.result = afxThis->OnEraseBkgnd(                          \
                                    CDC::FromHandle(reinterpret_cast<HDC>(afxCall.wParam)));)
#define ON_WM_TIMER() AFX_WM_ENTRY(WM_TIMER, afxThis->OnTimer(UINT_PTR(afxCall.wParam));)
#define ON_WM_SIZE() \
    AFX_WM_ENTRY(WM_SIZE, afxThis->OnSize(UINT(afxCall.wParam), LOWORD(afxCall.lParam), HIWORD(afxCall.lParam));)
#define ON_WM_SHOWWINDOW() \
    AFX_WM_ENTRY(WM_SHOWWINDOW, afxThis->OnShowWindow(BOOL(afxCall.wParam), UINT(afxCall.lParam));)
#define ON_WM_ENABLE() AFX_WM_ENTRY(WM_ENABLE, afxThis->OnEnable(BOOL(afxCall.wParam));)
#define ON_WM_SETFOCUS() \
    AFX_WM_ENTRY(WM_SETFOCUS, afxThis->OnSetFocus(CWnd::FromHandle(reinterpret_cast<HWND>(afxCall.wParam)));)
#define ON_WM_KILLFOCUS() \
    AFX_WM_ENTRY(WM_KILLFOCUS, afxThis->OnKillFocus(CWnd::FromHandle(reinterpret_cast<HWND>(afxCall.wParam)));)
#define ON_WM_SYSCOMMAND() AFX_WM_ENTRY(WM_SYSCOMMAND, afxThis->OnSysCommand(UINT(afxCall.wParam), afxCall.lParam);)
#define ON_WM_QUERYDRAGICON() \
    AFX_WM_ENTRY(WM_QUERYDRAGICON, afxCall.result = reinterpret_cast<LRESULT>(afxThis->OnQueryDragIcon());)
#define ON_WM_GETDLGCODE() AFX_WM_ENTRY(WM_GETDLGCODE, afxCall.result = afxThis->OnGetDlgCode();)
#define ON_WM_NCHITTEST() AFX_WM_ENTRY(WM_NCHITTEST, afxCall.result = afxThis->OnNcHitTest(AFX_POINT_ARG);)
#define ON_WM_SETCURSOR()                                                                                   \
    AFX_WM_ENTRY(WM_SETCURSOR,                                                                              \
                 afxCall.result = afxThis->OnSetCursor(CWnd::FromHandle(reinterpret_cast<HWND>(afxCall.wParam)), \
                                                       LOWORD(afxCall.lParam), HIWORD(afxCall.lParam));)
#define ON_WM_CAPTURECHANGED() \
    AFX_WM_ENTRY(WM_CAPTURECHANGED,  \
                 afxThis->OnCaptureChanged(CWnd::FromHandle(reinterpret_cast<HWND>(afxCall.lParam)));)
#define ON_WM_CTLCOLOR()                                                                                     \
    AFX_WM_ENTRY(WM_CTLCOLOR, afxCall.result = reinterpret_cast<LRESULT>(afxThis->OnCtlColor(                 \
                                  CDC::FromHandle(reinterpret_cast<HDC>(afxCall.wParam)),                      \
                                  CWnd::FromHandle(reinterpret_cast<HWND>(afxCall.lParam)),                    \
                                  UINT(afxCall.message - WM_CTLCOLORMSGBOX)));)
#define ON_WM_DRAWITEM()                                                                                      \
    AFX_WM_ENTRY(WM_DRAWITEM, afxThis->OnDrawItem(int(afxCall.wParam),                                         \
                                                  reinterpret_cast<LPDRAWITEMSTRUCT>(afxCall.lParam));         \
                 afxCall.result = TRUE;)

// Keys: the virtual key, the repeat count and the flags of lParam's high word.
#define AFX_KEY_ENTRY(message, handler) \
    AFX_WM_ENTRY(message, afxThis->handler(UINT(afxCall.wParam), LOWORD(afxCall.lParam), HIWORD(afxCall.lParam));)
#define ON_WM_KEYDOWN() AFX_KEY_ENTRY(WM_KEYDOWN, OnKeyDown)
#define ON_WM_KEYUP() AFX_KEY_ENTRY(WM_KEYUP, OnKeyUp)
#define ON_WM_CHAR() AFX_KEY_ENTRY(WM_CHAR, OnChar)

// The mouse: the key flags and the point in client coordinates.
#define AFX_MOUSE_ENTRY(message, handler) \
    AFX_WM_ENTRY(message, afxThis->handler(UINT(afxCall.wParam), AFX_POINT_ARG);)
#define ON_WM_MOUSEMOVE() AFX_MOUSE_ENTRY(WM_MOUSEMOVE, OnMouseMove)
#define ON_WM_LBUTTONDOWN() AFX_MOUSE_ENTRY(WM_LBUTTONDOWN, OnLButtonDown)
#define ON_WM_LBUTTONUP() AFX_MOUSE_ENTRY(WM_LBUTTONUP, OnLButtonUp)
#define ON_WM_LBUTTONDBLCLK() AFX_MOUSE_ENTRY(WM_LBUTTONDBLCLK, OnLButtonDblClk)
#define ON_WM_RBUTTONDOWN() AFX_MOUSE_ENTRY(WM_RBUTTONDOWN, OnRButtonDown)
#define ON_WM_RBUTTONUP() AFX_MOUSE_ENTRY(WM_RBUTTONUP, OnRButtonUp)
#define ON_WM_MOUSEHOVER() AFX_MOUSE_ENTRY(WM_MOUSEHOVER, OnMouseHover)
#define ON_WM_MOUSELEAVE() AFX_WM_ENTRY(WM_MOUSELEAVE, afxThis->OnMouseLeave();)

// A message of the program's own: LRESULT Handler(WPARAM, LPARAM).
#define ON_MESSAGE(message, memberFxn) \
    AFX_WM_ENTRY(message, afxCall.result = (afxThis->*(memberFxn))(afxCall.wParam, afxCall.lParam);)

// --- Commands and notifications from controls ---
// WM_COMMAND from control `id` with the code (menus and accelerators come
// as code 0, as BN_CLICKED does): void Handler().
#define ON_CONTROL(code, id, memberFxn) \
    {WM_COMMAND, UINT(code), UINT(id), UINT(id), AFX_MSG_THUNK((afxThis->*(memberFxn))(); return TRUE;)},
#define ON_COMMAND(id, memberFxn) ON_CONTROL(0, id, memberFxn)
// Commands of the ids first..last: void Handler(UINT id).
#define ON_COMMAND_RANGE(first, last, memberFxn)                                                        \
    {WM_COMMAND, 0, UINT(first), UINT(last),                                                            \
     AFX_MSG_THUNK((afxThis->*(memberFxn))(UINT(LOWORD(afxCall.wParam))); return TRUE;)},
#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
#define ON_BN_DOUBLECLICKED(id, memberFxn) ON_CONTROL(BN_DOUBLECLICKED, id, memberFxn)
#define ON_BN_SETFOCUS(id, memberFxn) ON_CONTROL(BN_SETFOCUS, id, memberFxn)
#define ON_BN_KILLFOCUS(id, memberFxn) ON_CONTROL(BN_KILLFOCUS, id, memberFxn)
#define ON_EN_CHANGE(id, memberFxn) ON_CONTROL(EN_CHANGE, id, memberFxn)
#define ON_EN_UPDATE(id, memberFxn) ON_CONTROL(EN_UPDATE, id, memberFxn)
#define ON_EN_SETFOCUS(id, memberFxn) ON_CONTROL(EN_SETFOCUS, id, memberFxn)
#define ON_EN_KILLFOCUS(id, memberFxn) ON_CONTROL(EN_KILLFOCUS, id, memberFxn)
#define ON_CBN_SELCHANGE(id, memberFxn) ON_CONTROL(CBN_SELCHANGE, id, memberFxn)
#define ON_CBN_EDITCHANGE(id, memberFxn) ON_CONTROL(CBN_EDITCHANGE, id, memberFxn)
#define ON_CBN_DROPDOWN(id, memberFxn) ON_CONTROL(CBN_DROPDOWN, id, memberFxn)
#define ON_CBN_CLOSEUP(id, memberFxn) ON_CONTROL(CBN_CLOSEUP, id, memberFxn)
#define ON_CBN_SELENDOK(id, memberFxn) ON_CONTROL(CBN_SELENDOK, id, memberFxn)
#define ON_LBN_SELCHANGE(id, memberFxn) ON_CONTROL(LBN_SELCHANGE, id, memberFxn)
#define ON_LBN_DBLCLK(id, memberFxn) ON_CONTROL(LBN_DBLCLK, id, memberFxn)
#define ON_STN_CLICKED(id, memberFxn) ON_CONTROL(STN_CLICKED, id, memberFxn)
#define ON_STN_DBLCLK(id, memberFxn) ON_CONTROL(STN_DBLCLK, id, memberFxn)

// WM_NOTIFY from control `id` with the code: void Handler(NMHDR*, LRESULT*).
#define ON_NOTIFY(code, id, memberFxn)                                                                        \
    {WM_NOTIFY, UINT(code), UINT(id), UINT(id),                                                               \
     AFX_MSG_THUNK((afxThis->*(memberFxn))(reinterpret_cast<NMHDR*>(afxCall.lParam), &afxCall.result);       \
                   return TRUE;)},

// --- Reflected to the control ---
#define ON_CONTROL_REFLECT(code, memberFxn) \
    {WM_REFLECT_BASE + WM_COMMAND, UINT(code), 0, 0, AFX_MSG_THUNK((afxThis->*(memberFxn))(); return TRUE;)},
// BOOL Handler(): FALSE lets the parent have the notification too.
#define ON_CONTROL_REFLECT_EX(code, memberFxn) \
    {WM_REFLECT_BASE + WM_COMMAND, UINT(code), 0, 0, AFX_MSG_THUNK(return (afxThis->*(memberFxn))();)},
#define ON_NOTIFY_REFLECT(code, memberFxn)                                                                   \
    {WM_REFLECT_BASE + WM_NOTIFY, UINT(code), 0, 0,                                                          \
     AFX_MSG_THUNK((afxThis->*(memberFxn))(reinterpret_cast<NMHDR*>(afxCall.lParam), &afxCall.result);      \
                   return TRUE;)},
#define ON_NOTIFY_REFLECT_EX(code, memberFxn)                                                                  \
    {WM_REFLECT_BASE + WM_NOTIFY, UINT(code), 0, 0,                                                            \
     AFX_MSG_THUNK(return (afxThis->*(memberFxn))(reinterpret_cast<NMHDR*>(afxCall.lParam), &afxCall.result);)},
// HBRUSH CtlColor(CDC*, UINT kind): a NULL brush leaves the message to the
// parent's default processing.
#define ON_WM_CTLCOLOR_REFLECT()                                                                          \
    {WM_REFLECT_BASE + WM_CTLCOLOR, 0, 0, 0,                                                              \
     AFX_MSG_THUNK(HBRUSH afxBrush = afxThis->CtlColor(CDC::FromHandle(reinterpret_cast<HDC>(afxCall.wParam)), \
                                                       UINT(afxCall.message - WM_CTLCOLORMSGBOX));       \
                   if (!afxBrush) return FALSE; afxCall.result = reinterpret_cast<LRESULT>(afxBrush);     \
                   return TRUE;)},
#define ON_WM_DRAWITEM_REFLECT()                                                                             \
    {WM_REFLECT_BASE + WM_DRAWITEM, 0, 0, 0,                                                                 \
     AFX_MSG_THUNK(afxThis->DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(afxCall.lParam)); afxCall.result = TRUE; \
                   return TRUE;)},
