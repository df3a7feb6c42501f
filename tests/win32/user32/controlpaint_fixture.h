// The system's controls painted on a parent of the button-face colour, and
// what they left on the window surface: pixels counted by colour in a
// control's client area. With TAM_PICTURES_DIR set, each test saves the
// parent as a PNG there for a person to look at.
#pragma once
#include <cstdlib>
#include <filesystem>
#include <string>

#include "user32/capture.h"
#include "support/test_picture.h"
#include "win32/user32/control_fixture.h"

namespace tam::test {

class ControlPaintTest : public ControlTest {
protected:
    void SetUp() override {
        ControlTest::SetUp();
        SetClassLongPtrW(parent, GCLP_HBRBACKGROUND, LONG_PTR(COLOR_BTNFACE + 1));
        font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    }

    void TearDown() override {
        if (auto folder = PicturesFolder()) {
            const auto* test = testing::UnitTest::GetInstance()->current_test_info();
            std::string name = std::string(test->test_suite_name()) + "." + test->name() + ".png";
            for (char& c : name) {
                if (c == '/') c = '_';
            }
            w32::SaveWindowPng(parent, (*folder / name).u16string());
        }
        ControlTest::TearDown();
    }

    // A control of the class in the parent, with the stock GUI font.
    HWND Make(LPCWSTR className, DWORD style, LPCWSTR text, RECT rect, int id = 100) {
        HWND control = Control(className, style, id, text, rect);
        EXPECT_TRUE(control);
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        return control;
    }

    // Paints everything waiting to be painted, the way a message loop would.
    void Paint() {
        RedrawWindow(parent, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    }

public:
    // Pixels of the colour in the rectangle (client coordinates of the window).
    static int Count(HWND window, RECT area, COLORREF color) {
        HDC dc = GetDC(window);
        int count = 0;
        for (int y = area.top; y < area.bottom; ++y) {
            for (int x = area.left; x < area.right; ++x) count += GetPixel(dc, x, y) == color;
        }
        ReleaseDC(window, dc);
        return count;
    }
    static int Count(HWND window, COLORREF color) {
        RECT client;
        GetClientRect(window, &client);
        return Count(window, client, color);
    }
    static COLORREF Pixel(HWND window, int x, int y) {
        HDC dc = GetDC(window);
        COLORREF color = GetPixel(dc, x, y);
        ReleaseDC(window, dc);
        return color;
    }

protected:
    // DrawFocusRect's dots on the button face: the face inverted.
    static COLORREF FocusDot() { return GetSysColor(COLOR_BTNFACE) ^ 0xFFFFFF; }

    HFONT font = nullptr;
};

}  // namespace tam::test
