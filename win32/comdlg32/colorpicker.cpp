// The colour dialog's hue and saturation field and its luminosity bar
// (colorcontrols.h). Each paints from a picture of its size, made again
// when the size or the colour it shows changes.
#include <algorithm>
#include <vector>

#include "comdlg32/colorcontrols.h"
#include "comdlg32/colorspace.h"
#include "gdi32/rgbdib.h"
#include "user32/control.h"

namespace w32 {

namespace {

// The field is shown at the middle luminosity.
constexpr int kFieldLuminosity = kHlsMax / 2;
// LineTo stops short of its end point, hence the +1 in Paint. Each stroke of the cross covers 11
// pixels.
constexpr int kMarkerArm = 5;  // pixels of each arm of the field's cross

// `pictured` starts at -1 so the first paint always builds the picture. `dragging` holds from
// button down until the button is released or capture is lost.
struct Picker {
    Hls hls{0, 0, kFieldLuminosity};
    bool dragging = false;
    std::vector<DWORD> picture;  // top-down 0x00RRGGBB pixels
    int width = 0, height = 0;
    Hls pictured{-1, -1, -1};
};

bool IsBar(HWND hwnd) { return (GetWindowLongW(hwnd, GWL_STYLE) & kLuminosityBar) != 0; }

// From a position along 0..extent-1 to a value of 0..top (and back).
int ValueAt(int at, int extent, int top) {
    // An extent of 0 or 1 answers 0 instead of dividing by zero. The result rounds to nearest, and
    // positions outside the extent are clamped. For example, extent 100 and top 240 give 121 at
    // position 50 and 240 at position 99.
    if (extent <= 1) return 0;
    return std::clamp((std::clamp(at, 0, extent - 1) * top + (extent - 1) / 2) / (extent - 1), 0, top);
}
// This is the inverse of ValueAt. Extent 100, top 240 and value 120 give position (11880 + 120) /
// 240 = 50.
int PositionOf(int value, int extent, int top) { return extent <= 1 ? 0 : (value * (extent - 1) + top / 2) / top; }

void MakePicture(HWND hwnd, Picker& p, int width, int height) {
    const bool bar = IsBar(hwnd);
    // The field never depends on the colour, so it is rebuilt only on a resize. The bar is rebuilt
    // when the hue or saturation changes, but never for luminosity alone.
    const Hls key = bar ? Hls{p.hls.hue, p.hls.saturation, 0} : Hls{0, 0, 0};
    if (p.width == width && p.height == height && p.pictured.hue == key.hue && p.pictured.saturation == key.saturation)
        return;
    p.width = width;
    p.height = height;
    p.pictured = key;
    p.picture.assign(size_t(width) * size_t(height), 0);
    for (int y = 0; y < height; ++y) {
        // Row 0 gives 240 and the bottom row gives 0.
        const int fromTop = kHlsMax - ValueAt(y, height, kHlsMax);
        for (int x = 0; x < width; ++x) {
            const COLORREF c = bar ? FromHls(Hls{p.hls.hue, p.hls.saturation, fromTop})
                                   : FromHls(Hls{ValueAt(x, width, kHlsMax - 1), fromTop, kFieldLuminosity});
            // The pixel is packed as 0x00RRGGBB, the layout a 32-bit DIB pixel takes.
            p.picture[size_t(y) * size_t(width) + size_t(x)] =
                (DWORD(GetRValue(c)) << 16) | (DWORD(GetGValue(c)) << 8) | GetBValue(c);
        }
    }
}

void Paint(HWND hwnd, HDC dc) {
    Picker* state = ControlRecord<Picker>(hwnd);
    if (!state) return;
    Picker& p = *state;
    RECT client{};
    GetClientRect(hwnd, &client);
    // A zero-sized client area is skipped, so MakePicture never builds an empty picture.
    if (client.right <= 0 || client.bottom <= 0) return;
    MakePicture(hwnd, p, client.right, client.bottom);
    // The negative height makes the DIB top-down, matching the picture's row order.
    BITMAPINFO info = w32::gdi::Rgb32DibInfo(p.width, -p.height);
    SetDIBitsToDevice(dc, 0, 0, DWORD(p.width), DWORD(p.height), 0, 0, 0, UINT(p.height), p.picture.data(), &info,
                      DIB_RGB_COLORS);
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
    if (IsBar(hwnd)) {
        // A line across the bar at the luminosity, black on white.
        const int y = PositionOf(kHlsMax - p.hls.luminosity, p.height, kHlsMax);
        // The white band is three rows, y-1 to y+1, clamped to the bar. The black line is drawn on
        // its middle row.
        RECT line{0, std::max(0, y - 1), p.width, std::min<int>(p.height, y + 2)};
        FillRect(dc, &line, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        MoveToEx(dc, 0, y, nullptr);
        LineTo(dc, p.width, y);
    } else {
        // A cross at the hue and saturation.
        const int x = PositionOf(p.hls.hue, p.width, kHlsMax - 1);
        const int y = PositionOf(kHlsMax - p.hls.saturation, p.height, kHlsMax);
        MoveToEx(dc, x - kMarkerArm, y, nullptr);
        LineTo(dc, x + kMarkerArm + 1, y);
        MoveToEx(dc, x, y - kMarkerArm, nullptr);
        LineTo(dc, x, y + kMarkerArm + 1);
    }
    SelectObject(dc, oldPen);
}

void Pick(HWND hwnd, Picker& p, LPARAM at) {
    RECT client{};
    GetClientRect(hwnd, &client);
    // Coordinates are signed, so a drag held by capture past the left or top edge still clamps to
    // the end values.
    const int x = short(LOWORD(at)), y = short(HIWORD(at));
    if (IsBar(hwnd)) {
        p.hls.luminosity = kHlsMax - ValueAt(y, client.bottom, kHlsMax);
    } else {
        p.hls.hue = ValueAt(x, client.right, kHlsMax - 1);
        p.hls.saturation = kHlsMax - ValueAt(y, client.bottom, kHlsMax);
    }
    InvalidateRect(hwnd, nullptr, FALSE);
    // The parent is notified on every pick, even when the value is unchanged.
    NotifyParent(hwnd, kPickerChange);
}

LRESULT OnMessage(HWND hwnd, Picker& p, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case kPickerSetHls:
            // No notification is sent, so the dialog setting its own controls does not loop back.
            // The picture is rebuilt lazily, at the next paint.
            p.hls = Hls{int(wParam), LOWORD(lParam), HIWORD(lParam)};
            InvalidateRect(hwnd, nullptr, FALSE);
            return TRUE;
        case kPickerGetHls:
            // Each value fits in 8 bits, since none exceeds 240.
            return LRESULT(p.hls.hue | (p.hls.saturation << 8) | (p.hls.luminosity << 16));
        case WM_LBUTTONDOWN:
            p.dragging = true;
            // With capture, mouse moves outside the control keep changing the value until the
            // button is released.
            SetCapture(hwnd);
            Pick(hwnd, p, lParam);
            return 0;
        case WM_MOUSEMOVE:
            if (p.dragging) Pick(hwnd, p, lParam);
            return 0;
        case WM_LBUTTONUP:
        // Losing capture ends the drag as well. ReleaseCapture is called only while this control
        // still holds the capture.
        case WM_CAPTURECHANGED:
            if (p.dragging && GetCapture() == hwnd) ReleaseCapture();
            p.dragging = false;
            return 0;
        case WM_PAINT:
        case WM_PRINTCLIENT:
            PaintControl(hwnd, wParam, Paint);
            return 0;
        case WM_ERASEBKGND:
            return TRUE;
        default:
            return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

}  // namespace

// RegisterColorControls registers this procedure for kColorPickerClass. Its messages reach
// OnMessage along with the Picker state.
LRESULT CALLBACK ColorPickerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DispatchToControl(hwnd, message, wParam, lParam, OnMessage);
}

}  // namespace w32
