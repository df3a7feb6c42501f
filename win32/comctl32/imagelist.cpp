// Image lists: a row of pictures of one size (cx by cy), each with a mask
// when the list was made with ILC_MASK, that controls draw by index.
//
// ImageList_Add copies as many whole images as the bitmap is wide (a
// bitmap narrower than one image adds none and fails with -1), the mask
// from a second bitmap whose white pixels are the transparent ones;
// ImageList_AddMasked makes the mask from the pixels of one colour
// (CLR_DEFAULT: the top-left pixel's) and turns those pixels black in the
// copy, so that a transparent drawing leaves the background there.
// ImageList_ReplaceIcon (ImageList_AddIcon with -1) takes an icon's picture
// and mask, scaled to the list's size. Each call answers the index of the
// first image it added, or -1.
//
// Drawing, as Windows draws an image with a mask: ILD_TRANSPARENT (or
// ILD_NORMAL while the background colour is CLR_NONE) ANDs the mask onto
// the destination and XORs the picture over it; ILD_NORMAL with a
// background colour fills the mask's pixels with it; ILD_IMAGE draws the
// picture alone, ILD_MASK the mask alone (black where the picture is).
// ILD_BLEND25 (ILD_FOCUS) and ILD_BLEND50 (ILD_SELECTED) mix the picture's
// pixels with rgbFg (CLR_DEFAULT: COLOR_HIGHLIGHT). A 32-bit list
// (ILC_COLOR32) keeps the alpha of pictures that carry one and blends them
// with it. ImageList_DrawEx draws the top-left dx by dy of the image (0:
// all of it).
//
// Pictures are kept as 32-bit pixels whatever depth ILC_COLOR* asks: the
// depth decides only whether alpha is kept. A handle that is no live image
// list fails with ERROR_INVALID_HANDLE; an index out of range fails
// without touching anything.
#include <commctrl.h>

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <new>
#include <set>
#include <vector>

#include "gdi32/rgbdib.h"
#include "user32/cursoricon.h"

struct _IMAGELIST {
    struct Image {
        std::vector<DWORD> pixels;  // 0xAARRGGBB, rows top-down
        std::vector<BYTE> mask;     // 1 where the background shows; empty without ILC_MASK
        bool alpha = false;
    };
    int cx = 0;
    int cy = 0;
    UINT flags = 0;
    COLORREF background = CLR_NONE;
    std::vector<Image> images;
};

namespace {

// Bitmaps larger than this are refused rather than read.
constexpr int kMaxSide = 16384;
// The most pixels of all a list's images together that ImageList_SetImageCount
// makes room for; a count beyond it fails as memory that cannot be had.
constexpr uint64_t kMostPixels = uint64_t(1) << 26;

std::mutex& Lock() {
    static auto* lock = new std::mutex;
    return *lock;
}

std::set<HIMAGELIST>& Live() {
    static auto* live = new std::set<HIMAGELIST>;
    return *live;
}

// With the lock held: the list, or null with ERROR_INVALID_HANDLE.
HIMAGELIST Find(HIMAGELIST himl) {
    if (himl && Live().count(himl)) return himl;
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
}

bool Masked(const _IMAGELIST& list) { return (list.flags & ILC_MASK) != 0; }
bool KeepsAlpha(const _IMAGELIST& list) { return (list.flags & 0xFE) == ILC_COLOR32; }

DWORD Swap(COLORREF color) {  // COLORREF 0x00BBGGRR <-> pixel 0x00RRGGBB
    return ((color & 0xFF) << 16) | (color & 0xFF00) | ((color >> 16) & 0xFF);
}

// A bitmap's pixels as 32-bit top-down rows, or false.
bool ReadBitmap(HBITMAP bitmap, int& width, int& height, std::vector<DWORD>& pixels) {
    BITMAP info{};
    if (!bitmap || GetObjectW(bitmap, sizeof(info), &info) != int(sizeof(info))) return false;
    width = info.bmWidth;
    height = std::abs(int(info.bmHeight));
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return false;
    BITMAPINFO header = w32::gdi::Rgb32DibInfo(width, -height);
    try {
        pixels.assign(size_t(width) * size_t(height), 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    HDC dc = CreateCompatibleDC(nullptr);
    int lines = GetDIBits(dc, bitmap, 0, UINT(height), pixels.data(), &header, DIB_RGB_COLORS);
    DeleteDC(dc);
    if (lines != height) return false;
    if (info.bmBitsPixel != 32) {
        for (DWORD& p : pixels) p &= 0xFFFFFF;  // no alpha below 32 bits
    }
    return true;
}

// Cuts the pictures of a bitmap (and its mask) into images of the list.
std::vector<_IMAGELIST::Image> Cut(const _IMAGELIST& list, const std::vector<DWORD>& pixels, int width, int height,
                                   const std::vector<DWORD>* maskPixels) {
    std::vector<_IMAGELIST::Image> out;
    const int count = width / list.cx;
    for (int n = 0; n < count; ++n) {
        _IMAGELIST::Image image;
        image.pixels.assign(size_t(list.cx) * size_t(list.cy), 0);
        if (Masked(list)) image.mask.assign(image.pixels.size(), 0);
        for (int y = 0; y < std::min(list.cy, height); ++y) {
            for (int x = 0; x < list.cx; ++x) {
                const size_t from = size_t(y) * size_t(width) + size_t(n * list.cx + x);
                const size_t to = size_t(y) * size_t(list.cx) + size_t(x);
                image.pixels[to] = pixels[from];
                if (Masked(list) && maskPixels) image.mask[to] = ((*maskPixels)[from] & 0xFFFFFF) != 0 ? 1 : 0;
            }
        }
        image.alpha = KeepsAlpha(list) && std::any_of(image.pixels.begin(), image.pixels.end(),
                                                      [](DWORD p) { return (p >> 24) != 0; });
        if (!image.alpha) {
            for (DWORD& p : image.pixels) p &= 0xFFFFFF;
        }
        out.push_back(std::move(image));
    }
    return out;
}

int Append(_IMAGELIST& list, std::vector<_IMAGELIST::Image> images) {
    if (images.empty()) return -1;
    const int first = int(list.images.size());
    try {
        for (auto& image : images) list.images.push_back(std::move(image));
    } catch (const std::bad_alloc&) {
        list.images.resize(size_t(first));
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return -1;
    }
    return first;
}

int AddBitmap(HIMAGELIST himl, HBITMAP image, HBITMAP mask, bool byColor, COLORREF maskColor) {
    std::vector<DWORD> pixels, maskPixels;
    int width = 0, height = 0, maskWidth = 0, maskHeight = 0;
    if (!ReadBitmap(image, width, height, pixels)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    const bool withMask = mask && !byColor && ReadBitmap(mask, maskWidth, maskHeight, maskPixels);
    if (withMask && (maskWidth < width || maskHeight < height)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    if (withMask && maskWidth != width) {  // read the mask in the picture's shape
        std::vector<DWORD> fitted(size_t(width) * size_t(height));
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                fitted[size_t(y) * size_t(width) + size_t(x)] = maskPixels[size_t(y) * size_t(maskWidth) + size_t(x)];
        maskPixels.swap(fitted);
    }
    std::lock_guard lock(Lock());
    HIMAGELIST list = Find(himl);
    if (!list) return -1;
    if (byColor) {
        const DWORD key = maskColor == CLR_DEFAULT ? (pixels[0] & 0xFFFFFF) : Swap(maskColor);
        maskPixels.resize(pixels.size());
        for (size_t i = 0; i < pixels.size(); ++i) {
            const bool transparent = (pixels[i] & 0xFFFFFF) == key;
            maskPixels[i] = transparent ? 0xFFFFFF : 0;
            if (transparent && Masked(*list)) pixels[i] = 0;
        }
    }
    return Append(*list, Cut(*list, pixels, width, height, (withMask || byColor) ? &maskPixels : nullptr));
}

// The image with its blending applied, as the pixels to draw.
std::vector<DWORD> BlendedPixels(const _IMAGELIST::Image& image, UINT style, COLORREF foreground) {
    std::vector<DWORD> pixels = image.pixels;
    const int share = (style & ILD_BLEND50) ? 50 : (style & ILD_BLEND25) ? 25 : 0;
    if (share == 0) return pixels;
    const COLORREF tint = foreground == CLR_DEFAULT || foreground == CLR_NONE ? GetSysColor(COLOR_HIGHLIGHT) : foreground;
    const DWORD tintPixel = Swap(tint);
    for (size_t i = 0; i < pixels.size(); ++i) {
        if (!image.mask.empty() && image.mask[i]) continue;
        DWORD p = pixels[i], out = p & 0xFF000000;
        for (int shift = 0; shift < 24; shift += 8) {
            const int c = int((p >> shift) & 0xFF), t = int((tintPixel >> shift) & 0xFF);
            out |= DWORD((c * (100 - share) + t * share) / 100) << shift;
        }
        pixels[i] = out;
    }
    return pixels;
}

// A 32-bit DIB section of the pixels, selected into a new memory DC.
struct Surface {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ old = nullptr;
    Surface(int width, int height, const DWORD* pixels) {
        BITMAPINFO info = w32::gdi::Rgb32DibInfo(width, -height);
        void* bits = nullptr;
        bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        if (!bitmap) return;
        std::copy(pixels, pixels + size_t(width) * size_t(height), static_cast<DWORD*>(bits));
        dc = CreateCompatibleDC(nullptr);
        old = SelectObject(dc, bitmap);
    }
    ~Surface() {
        if (dc) {
            SelectObject(dc, old);
            DeleteDC(dc);
        }
        if (bitmap) DeleteObject(bitmap);
    }
    bool ok() const { return dc != nullptr; }
};

bool DrawImage(const _IMAGELIST& list, const _IMAGELIST::Image& image, HDC dc, int x, int y, int width, int height,
               COLORREF background, COLORREF foreground, UINT style) {
    const int w = list.cx, h = list.cy;
    const bool masked = !image.mask.empty();
    if (style & ILD_MASK) {
        std::vector<DWORD> maskPixels(size_t(w) * size_t(h), 0);
        for (size_t i = 0; masked && i < maskPixels.size(); ++i) maskPixels[i] = image.mask[i] ? 0xFFFFFF : 0;
        Surface mask(w, h, maskPixels.data());
        return mask.ok() && BitBlt(dc, x, y, width, height, mask.dc, 0, 0, SRCCOPY);
    }
    std::vector<DWORD> pixels = BlendedPixels(image, style, foreground);
    if (image.alpha && !(style & ILD_IMAGE)) {
        for (DWORD& p : pixels) {  // AlphaBlend takes premultiplied pixels
            const DWORD a = p >> 24;
            p = (a << 24) | ((((p >> 16) & 0xFF) * a / 255) << 16) | ((((p >> 8) & 0xFF) * a / 255) << 8) |
                ((p & 0xFF) * a / 255);
        }
        Surface picture(w, h, pixels.data());
        if (!picture.ok()) return false;
        if (!(style & ILD_TRANSPARENT) && background != CLR_NONE) {
            HBRUSH brush = CreateSolidBrush(background);
            RECT area{x, y, x + width, y + height};
            FillRect(dc, &area, brush);
            DeleteObject(brush);
        }
        BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
        return AlphaBlend(dc, x, y, width, height, picture.dc, 0, 0, width, height, blend);
    }
    Surface picture(w, h, pixels.data());
    if (!picture.ok()) return false;
    if (!masked || (style & ILD_IMAGE)) return BitBlt(dc, x, y, width, height, picture.dc, 0, 0, SRCCOPY);
    std::vector<DWORD> maskPixels(size_t(w) * size_t(h));
    for (size_t i = 0; i < maskPixels.size(); ++i) maskPixels[i] = image.mask[i] ? 0xFFFFFF : 0;
    if (!(style & ILD_TRANSPARENT) && background != CLR_NONE) {
        // The mask's pixels take the background colour.
        const DWORD fill = Swap(background);
        for (size_t i = 0; i < pixels.size(); ++i) {
            if (image.mask[i]) pixels[i] = fill;
        }
        Surface filled(w, h, pixels.data());
        return filled.ok() && BitBlt(dc, x, y, width, height, filled.dc, 0, 0, SRCCOPY);
    }
    Surface mask(w, h, maskPixels.data());
    return mask.ok() && BitBlt(dc, x, y, width, height, mask.dc, 0, 0, SRCAND) &&
           BitBlt(dc, x, y, width, height, picture.dc, 0, 0, SRCINVERT);
}

}  // namespace

HIMAGELIST WINAPI ImageList_Create(int cx, int cy, UINT flags, int cInitial, int cGrow) {
    if (cx <= 0 || cy <= 0 || cx > kMaxSide || cy > kMaxSide || cInitial < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    (void)cGrow;  // the list grows as it needs to
    auto* list = new (std::nothrow) _IMAGELIST();
    if (!list) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    list->cx = cx;
    list->cy = cy;
    list->flags = flags;
    std::lock_guard lock(Lock());
    Live().insert(list);
    return list;
}

BOOL WINAPI ImageList_Destroy(HIMAGELIST himl) {
    std::lock_guard lock(Lock());
    if (!Find(himl)) return FALSE;
    Live().erase(himl);
    delete himl;
    return TRUE;
}

int WINAPI ImageList_GetImageCount(HIMAGELIST himl) {
    std::lock_guard lock(Lock());
    return Find(himl) ? int(himl->images.size()) : 0;
}

BOOL WINAPI ImageList_SetImageCount(HIMAGELIST himl, UINT uNewCount) {
    std::lock_guard lock(Lock());
    if (!Find(himl)) return FALSE;
    if (uint64_t(uNewCount) * uint64_t(himl->cx) * uint64_t(himl->cy) > kMostPixels) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    try {
        _IMAGELIST::Image blank;
        blank.pixels.assign(size_t(himl->cx) * size_t(himl->cy), 0);
        if (Masked(*himl)) blank.mask.assign(blank.pixels.size(), 0);
        himl->images.resize(uNewCount, blank);
    } catch (const std::bad_alloc&) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    return TRUE;
}

BOOL WINAPI ImageList_GetIconSize(HIMAGELIST himl, int* cx, int* cy) {
    std::lock_guard lock(Lock());
    if (!Find(himl)) return FALSE;
    if (!cx || !cy) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *cx = himl->cx;
    *cy = himl->cy;
    return TRUE;
}

int WINAPI ImageList_Add(HIMAGELIST himl, HBITMAP hbmImage, HBITMAP hbmMask) {
    return AddBitmap(himl, hbmImage, hbmMask, false, 0);
}

int WINAPI ImageList_AddMasked(HIMAGELIST himl, HBITMAP hbmImage, COLORREF crMask) {
    return AddBitmap(himl, hbmImage, nullptr, true, crMask);
}

BOOL WINAPI ImageList_Replace(HIMAGELIST himl, int i, HBITMAP hbmImage, HBITMAP hbmMask) {
    std::vector<DWORD> pixels, maskPixels;
    int width = 0, height = 0, maskWidth = 0, maskHeight = 0;
    if (!ReadBitmap(hbmImage, width, height, pixels)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const bool withMask = hbmMask && ReadBitmap(hbmMask, maskWidth, maskHeight, maskPixels) &&
                          maskWidth == width && maskHeight >= height;
    std::lock_guard lock(Lock());
    if (!Find(himl)) return FALSE;
    if (i < 0 || i >= int(himl->images.size()) || width < himl->cx) return FALSE;
    auto images = Cut(*himl, pixels, width, height, withMask ? &maskPixels : nullptr);
    himl->images[size_t(i)] = std::move(images.front());
    return TRUE;
}

int WINAPI ImageList_ReplaceIcon(HIMAGELIST himl, int i, HICON hicon) {
    w32::IconImage icon;
    if (!w32::IconImageOf(hicon, icon)) return -1;
    std::lock_guard lock(Lock());
    if (!Find(himl)) return -1;
    if (i < -1 || i >= int(himl->images.size())) return -1;
    const w32::IconImage scaled = w32::ScaledImage(icon, himl->cx, himl->cy);
    _IMAGELIST::Image image;
    image.pixels = scaled.pixels;
    image.alpha = KeepsAlpha(*himl) && scaled.alpha;
    if (!image.alpha) {
        for (DWORD& p : image.pixels) p &= 0xFFFFFF;
    }
    if (Masked(*himl)) {
        image.mask.assign(image.pixels.size(), 0);
        for (size_t n = 0; n < image.mask.size() && n < scaled.mask.size(); ++n) image.mask[n] = scaled.mask[n] ? 1 : 0;
    }
    if (i >= 0) {
        himl->images[size_t(i)] = std::move(image);
        return i;
    }
    std::vector<_IMAGELIST::Image> one;
    one.push_back(std::move(image));
    return Append(*himl, std::move(one));
}

BOOL WINAPI ImageList_Remove(HIMAGELIST himl, int i) {
    std::lock_guard lock(Lock());
    if (!Find(himl)) return FALSE;
    if (i == -1) {
        himl->images.clear();
        return TRUE;
    }
    if (i < 0 || i >= int(himl->images.size())) return FALSE;
    himl->images.erase(himl->images.begin() + i);
    return TRUE;
}

COLORREF WINAPI ImageList_SetBkColor(HIMAGELIST himl, COLORREF clrBk) {
    std::lock_guard lock(Lock());
    if (!Find(himl)) return CLR_NONE;
    COLORREF previous = himl->background;
    himl->background = clrBk;
    return previous;
}

COLORREF WINAPI ImageList_GetBkColor(HIMAGELIST himl) {
    std::lock_guard lock(Lock());
    return Find(himl) ? himl->background : CLR_NONE;
}

BOOL WINAPI ImageList_Draw(HIMAGELIST himl, int i, HDC hdcDst, int x, int y, UINT fStyle) {
    return ImageList_DrawEx(himl, i, hdcDst, x, y, 0, 0, CLR_DEFAULT, CLR_DEFAULT, fStyle);
}

BOOL WINAPI ImageList_DrawEx(HIMAGELIST himl, int i, HDC hdcDst, int x, int y, int dx, int dy, COLORREF rgbBk,
                             COLORREF rgbFg, UINT fStyle) {
    _IMAGELIST copy;
    _IMAGELIST::Image image;
    {
        std::lock_guard lock(Lock());
        if (!Find(himl)) return FALSE;
        if (i < 0 || i >= int(himl->images.size())) return FALSE;
        copy.cx = himl->cx;
        copy.cy = himl->cy;
        copy.flags = himl->flags;
        copy.background = himl->background;
        image = himl->images[size_t(i)];
    }
    if (!hdcDst) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    const int width = dx > 0 ? std::min(dx, copy.cx) : copy.cx;
    const int height = dy > 0 ? std::min(dy, copy.cy) : copy.cy;
    const COLORREF background = rgbBk == CLR_DEFAULT ? copy.background : rgbBk;
    return DrawImage(copy, image, hdcDst, x, y, width, height, background, rgbFg, fStyle) ? TRUE : FALSE;
}

HICON WINAPI ImageList_GetIcon(HIMAGELIST himl, int i, UINT flags) {
    (void)flags;
    w32::IconImage icon;
    {
        std::lock_guard lock(Lock());
        if (!Find(himl)) return nullptr;
        if (i < 0 || i >= int(himl->images.size())) return nullptr;
        const auto& image = himl->images[size_t(i)];
        icon.width = himl->cx;
        icon.height = himl->cy;
        icon.pixels = image.pixels;
        icon.alpha = image.alpha;
        icon.mask.assign(image.pixels.size(), 0);
        for (size_t n = 0; n < image.mask.size(); ++n) icon.mask[n] = image.mask[n];
    }
    return w32::InsertIcon(std::move(icon), false);
}
