// Routines the system's controls share: the state each keeps in its
// window's extra bytes, notifying the parent, its colours, images and
// painting, and the font a control draws with.
#pragma once
#include <windows.h>

#include <memory>
#include <string>

namespace w32 {

// Each control keeps its state in the first extra bytes of its window (the
// class reserves kControlExtraBytes): a pointer to a shared_ptr on the heap,
// made in WM_NCCREATE and freed in WM_NCDESTROY. A procedure that holds the
// state (ControlState) while it runs keeps it alive when the parent destroys
// the control inside a notification; ControlRecord answers null once the
// window is gone.
constexpr int kControlExtraBytes = sizeof(LONG_PTR);

template <class State>
std::shared_ptr<State>* ControlStateHolder(HWND hwnd) {
    return reinterpret_cast<std::shared_ptr<State>*>(GetWindowLongPtrW(hwnd, 0));
}

// The state of a control of the calling thread, or null.
template <class State>
std::shared_ptr<State> ControlState(HWND hwnd) {
    auto* holder = ControlStateHolder<State>(hwnd);
    return holder ? *holder : nullptr;
}

template <class State>
State* ControlRecord(HWND hwnd) {
    auto* holder = ControlStateHolder<State>(hwnd);
    return holder ? holder->get() : nullptr;
}

// Whether the window still has this state: false once it is gone (a
// parent may destroy a control inside a notification the control sends).
template <class State>
bool ControlAlive(HWND hwnd, const State& state) {
    return IsWindow(hwnd) && ControlRecord<State>(hwnd) == &state;
}

// WM_NCCREATE: a new state for the control.
template <class State>
std::shared_ptr<State> MakeControlState(HWND hwnd) {
    auto state = std::make_shared<State>();
    SetWindowLongPtrW(hwnd, 0, reinterpret_cast<LONG_PTR>(new std::shared_ptr<State>(state)));
    return state;
}

// WM_NCDESTROY: the window lets go of its state.
template <class State>
void FreeControlState(HWND hwnd) {
    auto* holder = ControlStateHolder<State>(hwnd);
    SetWindowLongPtrW(hwnd, 0, 0);
    delete holder;
}

// The frame of a control's window procedure: WM_NCCREATE makes the state,
// and every message from then on goes to `handle` with the state, which the
// frame holds for the whole call, so that a parent that destroys the
// control in a notification the control sends leaves the handler a state
// to finish with (ControlRecord answers null by then). WM_NCDESTROY goes to
// the handler last, and then the window lets go of its state; a message to
// a window without one goes to DefWindowProcW.
template <class State>
LRESULT DispatchToControl(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                          LRESULT (*handle)(HWND, State&, UINT, WPARAM, LPARAM)) {
    const std::shared_ptr<State> state =
        message == WM_NCCREATE ? MakeControlState<State>(hwnd) : ControlState<State>(hwnd);
    if (!state) return DefWindowProcW(hwnd, message, wParam, lParam);
    const LRESULT answer = handle(hwnd, *state, message, wParam, lParam);
    if (message == WM_NCDESTROY) FreeControlState<State>(hwnd);
    return answer;
}

// Sends WM_COMMAND (MAKEWPARAM(id, code), the control) to the control's
// parent, as every control notifies.
void NotifyParent(HWND control, WORD code);

// Sends WM_NOTIFY to the control's parent, as the common controls notify:
// fills the header's hwndFrom, idFrom (the control's id) and code, and
// answers the parent's answer (0 when the control has no parent). The
// control may be gone when this returns.
LRESULT SendParentNotify(HWND control, UINT code, NMHDR& header);

// Sends the control's parent WM_VSCROLL (`vertical`) or WM_HSCROLL with
// MAKEWPARAM(request, position) and the control, as the controls that
// slide a position tell of each move.
void NotifyParentScroll(HWND control, bool vertical, WORD request, int position);

// The answer to what a control of the layer does not do (a message of its
// own range, or a style it is not made with): the call fails with
// ERROR_CALL_NOT_IMPLEMENTED and answers 0, which refuses WM_NCCREATE.
LRESULT NotImplemented();

// The control's style bits (GWL_STYLE).
DWORD ControlStyle(HWND control);

// Sets or clears style bits of the control's window directly, as a control
// changes its own style (no WM_STYLECHANGING or WM_STYLECHANGED).
void ChangeOwnStyle(HWND control, DWORD set, DWORD clear);

// The control's window text (what WM_GETTEXT answers).
std::u16string ControlText(HWND control);

// The size in pixels of a bitmap (IMAGE_BITMAP) or an icon or cursor
// (IMAGE_ICON, IMAGE_CURSOR); false when the handle is no image of the kind.
bool ControlImageSize(HANDLE image, UINT type, SIZE& size);
// Draws the image into the rectangle, stretched to it when of another size.
bool DrawControlImage(HDC dc, HANDLE image, UINT type, const RECT& at);

// WM_PAINT and WM_PRINTCLIENT of a control: `paint` draws into the DC that
// wParam gives, or else between BeginPaint and EndPaint.
void PaintControl(HWND control, WPARAM dc, void (*paint)(HWND, HDC));

// The colours a control paints with (ctlcolor.cpp): sends `message` (a
// WM_CTLCOLOR*) with the DC to the control's parent (or to `receiver` when
// given: a combo box's list asks its combo box), which may set the DC's
// colours and background mode, and answers the brush for the control's
// background; DefaultControlColor's when the parent answers none.
HBRUSH ControlColorBrush(HWND control, HDC dc, UINT message, HWND receiver = nullptr);
// DefWindowProcW's answer to a WM_CTLCOLOR* message: sets the DC's text
// and background colours for the kind of control and answers its brush.
HBRUSH DefaultControlColor(HDC dc, UINT message);

// The font a control draws with: the one WM_SETFONT gave, else the system
// font.
HGDIOBJ ControlFont(HFONT font);

}  // namespace w32
