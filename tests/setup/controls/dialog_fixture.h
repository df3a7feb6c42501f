// The test dialog made modeless and shown, with what the tests ask of it: a
// control's rectangle in the dialog's client area, a pixel of the dialog,
// and everything painted that waits to be.
#pragma once
#include <memory>
#include <ostream>
#include <vector>

#include "controls_dialog.h"
#include "controls_fixture.h"

namespace tam::test {

class DialogTest : public ControlsTest {
protected:
    void TearDown() override {
        dialog_.reset();
        ControlsTest::TearDown();
    }

    // Makes the dialog of the template, with its texts from the English
    // module or (else) the program's Chinese table, and paints it.
    CControlsTestDlg& MakeDialog(UINT templateId = IDD_TEST_CONTROLS, bool english = false) {
        AfxSetResourceHandle(english ? English() : AfxGetInstanceHandle());
        dialog_ = std::make_unique<CControlsTestDlg>(Bitmaps(), templateId);
        EXPECT_TRUE(dialog_->Create(templateId));
        dialog_->ShowWindow(SW_SHOW);
        Paint();
        return *dialog_;
    }
    CControlsTestDlg& Dialog() { return *dialog_; }

    // Sends every paint waiting, the dialog's and its controls'.
    void Paint() { RedrawWindow(*dialog_, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN); }

    // The window's rectangle in the dialog's client area.
    CRect InDialog(HWND control) const {
        CRect rect;
        GetWindowRect(control, &rect);
        MapWindowPoints(nullptr, *dialog_, reinterpret_cast<POINT*>(&rect), 2);
        return rect;
    }
    // A pixel of the dialog at a point of the control's client area.
    COLORREF PixelOf(HWND control, int x, int y) const {
        const RECT rect = InDialog(control);
        return Pixel(*dialog_, rect.left + x, rect.top + y);
    }
    // The control's pixels, row by row.
    std::vector<COLORREF> PixelsOf(HWND control) const {
        RECT client{};
        GetClientRect(control, &client);
        std::vector<COLORREF> pixels;
        for (int y = 0; y < client.bottom; ++y) {
            for (int x = 0; x < client.right; ++x) pixels.push_back(PixelOf(control, x, y));
        }
        return pixels;
    }
    static SIZE SizeOf(HWND window) {
        RECT rect{};
        GetWindowRect(window, &rect);
        return SIZE{rect.right - rect.left, rect.bottom - rect.top};
    }

private:
    std::unique_ptr<CControlsTestDlg> dialog_;
};

}  // namespace tam::test

// Rectangles in test messages.
inline void PrintTo(const CRect& r, std::ostream* os) {
    *os << "(" << r.left << "," << r.top << ")-(" << r.right << "," << r.bottom << ")";
}
