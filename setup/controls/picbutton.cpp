/*
 * Draws the image for the button's state with GDI+ straight onto its client area as hover, press
 * and enable change, then invalidates the parent's rectangle under the button so the parent's
 * background is erased there. The first mouse move starts hover and asks for WM_MOUSELEAVE, and
 * the leave ends it. A press and its release redraw only when a pressed image is set. OnPaint
 * draws whatever StateImage picks from the three state flags the handlers keep.
 */
#include "setup/controls/picbutton.h"

#include <gdiplus.h>

#include <memory>

#include "setup/controls/gdipresourceimage.h"

IMPLEMENT_DYNAMIC(CPicButton, CStatic)

BEGIN_MESSAGE_MAP(CPicButton, CStatic)
    ON_WM_MOUSEMOVE()
    ON_WM_MOUSELEAVE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_PAINT()
    ON_WM_ENABLE()
END_MESSAGE_MAP()

namespace {

// The button's window rectangle in its parent's client coordinates (in
// screen coordinates for a window without a parent).
RECT RectInParent(HWND button) {
    // A RECT is two POINTs, so mapping two points converts both corners; a null source means
    // screen coordinates, and a null parent leaves them in screen coordinates.
    RECT rect{};
    ::GetWindowRect(button, &rect);
    ::MapWindowPoints(nullptr, ::GetParent(button), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

}  // namespace

void CPicButton::SetButtonSize(int width, int height) {
    // Only the top-left corner is kept from the current rectangle; the width and height are
    // replaced.
    const RECT rect = RectInParent(m_hWnd);
    MoveWindow(rect.left, rect.top, width, height, TRUE);
}

void CPicButton::InvalidateParentArea() {
    HWND parent = ::GetParent(m_hWnd);
    // A window without a parent has no parent area to repaint.
    if (!parent) return;
    const RECT rect = RectInParent(m_hWnd);
    ::InvalidateRect(parent, &rect, TRUE);
}

void CPicButton::DrawImage(int id) {
    // Only the low 16 bits name the resource: an id of 0x10065 loads resource 0x65.
    const WORD resource = LOWORD(id);
    std::unique_ptr<Gdiplus::Bitmap> owned;
    CGdipResourceImage png;
    Gdiplus::Bitmap* image = nullptr;
    // A bitmap resource is owned by `owned` and deleted on return; a PNG lives in `png` for the
    // length of the call.
    if (m_nImageKind == 1) {
        owned.reset(Gdiplus::Bitmap::FromResource(AfxGetInstanceHandle(), MAKEINTRESOURCEW(resource)));
        if (owned->GetLastStatus() == Gdiplus::Ok) image = owned.get();
    } else if (m_nImageKind == 0) {
        if (png.Load(resource, u"PNG", AfxGetInstanceHandle())) image = png.m_pBitmap;
    }
    if (!image) return;
    const INT width = INT(image->GetWidth()), height = INT(image->GetHeight());
    // Only a PNG resizes the button; a bitmap is drawn at its size into whatever client area the
    // button has.
    if (m_nImageKind == 0) SetButtonSize(width, height);

    CClientDC dc(this);
    Gdiplus::Graphics graphics(dc.GetSafeHdc());
    Gdiplus::ImageAttributes attributes;
    // This tests the window's enabled state, not m_bDisabled, which only chooses the image.
    if (!IsWindowEnabled()) attributes.SetGamma(0.4f, Gdiplus::ColorAdjustTypeDefault);
    // Drawn one-to-one at the client origin, the whole source image at its own size.
    graphics.DrawImage(image, Gdiplus::Rect(0, 0, width, height), 0, 0, width, height, Gdiplus::UnitPixel,
                       &attributes);
}

int CPicButton::StateImage() const {
    // Disabled wins over everything; the pressed image shows only while the mouse is also over the
    // button.
    if (m_bDisabled) return m_nDisabledImage;
    if (m_bHover) return m_bPressed ? m_nPressedImage : m_nHoverImage;
    return m_nNormalImage;
}

void CPicButton::EnterHover() {
    m_bHover = 1;
    // Hover is recorded even when disabled, so the later leave clears it, but nothing is drawn.
    if (m_bDisabled) return;
    const int id = m_bPressed ? m_nPressedImage : m_nHoverImage;
    // An id of 0 means no image for that state: nothing is drawn, yet the parent still repaints.
    if (id) DrawImage(id);
    InvalidateParentArea();
}

void CPicButton::OnMouseMove(UINT /*nFlags*/, CPoint /*point*/) {
    // Only the first move asks for TME_LEAVE; without that request no WM_MOUSELEAVE arrives and
    // m_bHover would never clear.
    if (!m_bHover) {
        EnterHover();
        TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, m_hWnd, 0};
        ::TrackMouseEvent(&track);
    }
    Default();
}

void CPicButton::OnMouseLeave() {
    m_bHover = 0;
    if (!m_bDisabled) InvalidateParentArea();
    Default();
}

void CPicButton::OnLButtonDown(UINT /*nFlags*/, CPoint /*point*/) {
    // With no pressed image a press is not recorded and nothing is redrawn.
    if (!m_nPressedImage) {
        m_bPressed = 0;
    } else {
        m_bPressed = 1;
        // Off the button the press shows the normal image; over it, the pressed one.
        DrawImage(m_bDisabled ? m_nDisabledImage : !m_bHover ? m_nNormalImage : m_nPressedImage);
        InvalidateParentArea();
    }
    Default();
}

void CPicButton::OnLButtonUp(UINT /*nFlags*/, CPoint /*point*/) {
    // Every release clears the press, even one that began elsewhere.
    m_bPressed = 0;
    if (m_nPressedImage) {
        DrawImage(m_bDisabled ? m_nDisabledImage : m_bHover ? m_nHoverImage : m_nNormalImage);
        InvalidateParentArea();
    }
    Default();
}

void CPicButton::OnPaint() {
    CPaintDC dc(this);
    // A state whose image id is 0 paints nothing.
    if (const int id = StateImage()) DrawImage(id);
}

void CPicButton::OnEnable(BOOL /*bEnable*/) {
    // The default handling runs first; the parent then repaints so the gamma change for an enabled
    // or disabled window shows.
    Default();
    InvalidateParentArea();
}
