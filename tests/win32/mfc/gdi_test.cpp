// The GDI classes: a paint handler's CPaintDC, FillSolidRect that keeps
// the background colour, objects that own their handles and selections
// that answer the object they replace; rectangle arithmetic.
#include "win32/mfc/framework_fixture.h"

namespace tam::test {
namespace {

// A dialog whose paint handler fills the client area, then paints a red 10x10 square in the
// corner. It records the background colour left after the fill.
class CPainted : public CDialog {
public:
    CPainted() : CDialog(IDD_HOST) {}
    // Stays 0 until the first WM_PAINT runs OnPaint.
    COLORREF backAfterFill = 0;

protected:
    afx_msg void OnPaint() {
        CPaintDC dc(this);
        // An unusual background colour is set before the fill so that the later read shows whether
        // FillSolidRect put the DC's own colour back.
        dc.SetBkColor(RGB(1, 1, 1));
        CRect client;
        GetClientRect(&client);
        dc.FillSolidRect(&client, RGB(0, 128, 255));
        backAfterFill = dc.GetBkColor();
        CBrush red(RGB(255, 0, 0));
        // Drawn after the fill, so pixel (2,2) is red while (40,40) keeps the fill colour.
        dc.FillRect(CRect(0, 0, 10, 10), &red);
    }
    // Answering TRUE skips the background erase, so only the paint handler's colours reach the
    // pixels.
    afx_msg BOOL OnEraseBkgnd(CDC*) { return TRUE; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CPainted, CDialog)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

class GdiClasses : public FrameworkTest {};

TEST_F(GdiClasses, APaintHandlerDrawsThroughCPaintDC) {
    CPainted dialog;
    ASSERT_TRUE(dialog.Create(IDD_HOST));
    // Only the frame: the dialog's controls are hidden for the picture.
    for (CWnd* child = dialog.GetWindow(GW_CHILD); child; child = child->GetWindow(GW_HWNDNEXT))
        child->ShowWindow(SW_HIDE);
    dialog.ShowWindow(SW_SHOW);
    // UpdateWindow sends WM_PAINT directly, so backAfterFill is set by the time it is checked.
    dialog.UpdateWindow();
    EXPECT_EQ(dialog.backAfterFill, RGB(1, 1, 1));
    CClientDC dc(&dialog);
    EXPECT_EQ(dc.GetPixel(2, 2), RGB(255, 0, 0));
    EXPECT_EQ(dc.GetPixel(40, 40), RGB(0, 128, 255));
}

TEST_F(GdiClasses, SelectingAnswersTheReplacedObjectAndObjectsOwnTheirHandles) {
    // A null window gives a DC for the whole screen.
    CClientDC screen(nullptr);
    CDC memory;
    ASSERT_TRUE(memory.CreateCompatibleDC(&screen));
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&screen, 8, 8));
    // A new memory DC starts with a default bitmap selected, so SelectObject returns a wrapper for
    // that handle, not for ours.
    CBitmap* old = memory.SelectObject(&bitmap);
    ASSERT_NE(old, nullptr);
    EXPECT_TRUE(old->IsKindOf(RUNTIME_CLASS(CBitmap)));
    EXPECT_NE(old->m_hObject, bitmap.m_hObject);
    // Selecting the old bitmap back returns our bitmap. FromHandle finds the object already
    // attached to that handle, so the comparison expects &bitmap itself.
    EXPECT_EQ(memory.SelectObject(old), CBitmap::FromHandle(bitmap));

    LOGFONTW asked{};
    asked.lfHeight = 14;
    asked.lfWeight = FW_BOLD;
    lstrcpyW(asked.lfFaceName, u"MS Shell Dlg");
    HGDIOBJ handle = nullptr;
    {
        // The block ends the CFont's life, and its destructor deletes the handle; GetObjectType
        // answers 0 for a deleted handle.
        CFont font;
        ASSERT_TRUE(font.CreateFontIndirect(&asked));
        handle = font.m_hObject;
        LOGFONTW got{};
        // GetLogFont returns the number of bytes written, here the whole LOGFONTW.
        EXPECT_EQ(font.GetLogFont(&got), int(sizeof(LOGFONTW)));
        EXPECT_EQ(got.lfHeight, 14);
        EXPECT_EQ(got.lfWeight, FW_BOLD);
    }
    EXPECT_EQ(GetObjectType(handle), 0u) << "the font was deleted with its object";

    CBrush stock;
    // The wrapper attaches the shared stock handle itself rather than a copy.
    ASSERT_TRUE(stock.CreateStockObject(NULL_BRUSH));
    EXPECT_EQ(stock.m_hObject, GetStockObject(NULL_BRUSH));
}

TEST(Rectangles, Arithmetic) {
    CRect r(10, 20, 110, 70);
    EXPECT_EQ(r.Width(), 100);
    EXPECT_EQ(r.Height(), 50);
    EXPECT_EQ(r.CenterPoint(), CPoint(60, 45));
    EXPECT_TRUE(r.PtInRect(CPoint(10, 20)));
    // The right edge is exclusive: (110,20) is outside while the top-left corner (10,20) is
    // inside.
    EXPECT_FALSE(r.PtInRect(CPoint(110, 20)));
    r.OffsetRect(-10, -20);
    EXPECT_EQ(r, CRect(0, 0, 100, 50));
    r.DeflateRect(5, 5);
    EXPECT_EQ(r, CRect(5, 5, 95, 45));
    // Intersecting (5,5,95,45) with (90,0,200,10) gives x 90..95 and y 5..10.
    EXPECT_EQ(r & CRect(90, 0, 200, 10), CRect(90, 5, 95, 10));
    // The union is the bounding rectangle of both, (0,0) to (95,45).
    EXPECT_EQ(r | CRect(0, 0, 1, 1), CRect(0, 0, 95, 45));
    CRect flipped(50, 40, 10, 0);
    // Swaps the edges so that left < right and top < bottom.
    flipped.NormalizeRect();
    EXPECT_EQ(flipped, CRect(10, 0, 50, 40));
    EXPECT_EQ(r.TopLeft() + CPoint(1, 1), CPoint(6, 6));
    // MAKELPARAM stores -3 as the low word 0xFFFD, and CPoint's LPARAM constructor sign-extends
    // each word back to -3.
    EXPECT_EQ(CPoint(MAKELPARAM(-3, 7)), CPoint(-3, 7));
    EXPECT_EQ(r.Size(), CSize(90, 40));
}

}  // namespace
}  // namespace tam::test
