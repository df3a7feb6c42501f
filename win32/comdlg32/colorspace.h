// Colours as the colour dialog shows them: red, green and blue of 0..255,
// and hue, saturation and luminosity of 0..240 (hue 0..239, a circle).
#pragma once
#include <windows.h>

namespace w32 {

constexpr int kHlsMax = 240;
constexpr int kRgbMax = 255;
// The hue of a grey, which has none.
constexpr int kUndefinedHue = kHlsMax * 2 / 3;

struct Hls {
    int hue = 0, saturation = 0, luminosity = 0;
};

Hls ToHls(COLORREF colour);
COLORREF FromHls(Hls hls);

}  // namespace w32
