// Between RGB and HLS in the colour dialog's ranges (colorspace.h), with
// integer arithmetic rounded to the nearest unit. Luminosity is the middle
// of the largest and smallest component; saturation is their spread
// against the luminosity; hue is the angle on the colour circle, 0 at red,
// 80 at green and 160 at blue.
#include "comdlg32/colorspace.h"

#include <algorithm>

namespace w32 {

namespace {

// One component from the two levels of a colour and its hue offset.
int HueToLevel(int low, int high, int hue) {
    if (hue < 0) hue += kHlsMax;
    if (hue >= kHlsMax) hue -= kHlsMax;
    if (hue < kHlsMax / 6) return low + ((high - low) * hue + kHlsMax / 12) / (kHlsMax / 6);
    if (hue < kHlsMax / 2) return high;
    if (hue < kHlsMax * 2 / 3) return low + ((high - low) * (kHlsMax * 2 / 3 - hue) + kHlsMax / 12) / (kHlsMax / 6);
    return low;
}

}  // namespace

Hls ToHls(COLORREF colour) {
    const int r = GetRValue(colour), g = GetGValue(colour), b = GetBValue(colour);
    const int high = std::max({r, g, b}), low = std::min({r, g, b});
    Hls hls;
    hls.luminosity = ((high + low) * kHlsMax + kRgbMax) / (2 * kRgbMax);
    if (high == low) {
        hls.hue = kUndefinedHue;
        return hls;
    }
    const int spread = high - low;
    if (hls.luminosity <= kHlsMax / 2)
        hls.saturation = (spread * kHlsMax + (high + low) / 2) / (high + low);
    else
        hls.saturation = (spread * kHlsMax + (2 * kRgbMax - high - low) / 2) / (2 * kRgbMax - high - low);
    auto delta = [&](int c) { return ((high - c) * (kHlsMax / 6) + spread / 2) / spread; };
    if (r == high)
        hls.hue = delta(b) - delta(g);
    else if (g == high)
        hls.hue = kHlsMax / 3 + delta(r) - delta(b);
    else
        hls.hue = kHlsMax * 2 / 3 + delta(g) - delta(r);
    if (hls.hue < 0) hls.hue += kHlsMax;
    if (hls.hue >= kHlsMax) hls.hue -= kHlsMax;
    return hls;
}

COLORREF FromHls(Hls hls) {
    const int hue = std::clamp(hls.hue, 0, kHlsMax - 1);
    const int s = std::clamp(hls.saturation, 0, kHlsMax);
    const int l = std::clamp(hls.luminosity, 0, kHlsMax);
    if (s == 0) {
        const auto grey = BYTE((l * kRgbMax + kHlsMax / 2) / kHlsMax);
        return RGB(grey, grey, grey);
    }
    const int high = l <= kHlsMax / 2 ? (l * (kHlsMax + s) + kHlsMax / 2) / kHlsMax
                                      : l + s - (l * s + kHlsMax / 2) / kHlsMax;
    const int low = 2 * l - high;
    auto level = [&](int offset) {
        return BYTE(std::clamp((HueToLevel(low, high, hue + offset) * kRgbMax + kHlsMax / 2) / kHlsMax, 0, kRgbMax));
    };
    return RGB(level(kHlsMax / 3), level(0), level(-kHlsMax / 3));
}

}  // namespace w32
