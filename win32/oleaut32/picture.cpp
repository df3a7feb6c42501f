// Bitmap pictures (IPicture of PICTYPE_BITMAP): the pixels a picture file
// decoded to, and an HBITMAP of them (a 32-bit DIB section) that the picture
// owns and deletes with itself. Its size in HIMETRIC units (0.01 mm) is the
// pixel size at 96 pixels per inch, rounded: 2540 * pixels / 96.
//
// Render takes a source rectangle in HIMETRIC units whose y axis points up
// from the picture's bottom edge: (0, height, width, -height) is the whole
// picture upright, (0, 0, width, height) the whole picture upside down. The
// rectangle becomes pixels by the same scale, rounded, and is stretched into
// the DC's destination rectangle; transparent pixels (a GIF's transparent
// colour) leave the DC as it is.
#include <cstdlib>
#include <new>

#include "gdi32/rgbdib.h"
#include "ole32/comobject.h"
#include "oleaut32/picture.h"

namespace {

constexpr LONG kHimetricPerInch = 2540;
constexpr LONG kPixelsPerInch = 96;

// v * numerator / denominator, rounded half away from zero.
LONG Scale(int64_t v, int64_t numerator, int64_t denominator) {
    const int64_t product = v * numerator;
    const int64_t half = denominator / 2;
    return LONG(product >= 0 ? (product + half) / denominator : -((-product + half) / denominator));
}

class BitmapPicture final : public w32::ComObject<IPicture> {
public:
    BitmapPicture(w32::codecs::Frame&& frame, HBITMAP bitmap, BOOL keepOriginalFormat)
        : frame_(std::move(frame)),
          bitmap_(bitmap),
          keepOriginalFormat_(keepOriginalFormat),
          himetricWidth_(Scale(frame_.width, kHimetricPerInch, kPixelsPerInch)),
          himetricHeight_(Scale(frame_.height, kHimetricPerInch, kPixelsPerInch)) {
        for (uint32_t pixel : frame_.pixels)
            if (!(pixel >> 24)) transparent_ = true;
    }

    STDMETHODIMP get_Handle(OLE_HANDLE* pHandle) override {
        if (!pHandle) return E_POINTER;
        *pHandle = reinterpret_cast<OLE_HANDLE>(bitmap_);
        return S_OK;
    }
    // Bitmap pictures have no palette of their own.
    STDMETHODIMP get_hPal(OLE_HANDLE* phPal) override {
        if (!phPal) return E_POINTER;
        *phPal = 0;
        return S_OK;
    }
    STDMETHODIMP get_Type(SHORT* pType) override {
        if (!pType) return E_POINTER;
        *pType = PICTYPE_BITMAP;
        return S_OK;
    }
    STDMETHODIMP get_Width(OLE_XSIZE_HIMETRIC* pWidth) override {
        if (!pWidth) return E_POINTER;
        *pWidth = himetricWidth_;
        return S_OK;
    }
    STDMETHODIMP get_Height(OLE_YSIZE_HIMETRIC* pHeight) override {
        if (!pHeight) return E_POINTER;
        *pHeight = himetricHeight_;
        return S_OK;
    }

    // E_INVALIDARG for a handle that is no DC or an empty rectangle,
    // E_OUTOFMEMORY for a source rectangle of more pixels than a picture may
    // hold, E_FAIL when GDI cannot draw.
    STDMETHODIMP Render(HDC hDC, LONG x, LONG y, LONG cx, LONG cy, OLE_XPOS_HIMETRIC xSrc, OLE_YPOS_HIMETRIC ySrc,
                        OLE_XSIZE_HIMETRIC cxSrc, OLE_YSIZE_HIMETRIC cySrc, LPCRECT) override {
        if (!GetObjectType(hDC) || cx == 0 || cy == 0 || cxSrc == 0 || cySrc == 0) return E_INVALIDARG;
        const LONG left = Scale(xSrc, frame_.width, himetricWidth_);
        const LONG right = Scale(int64_t(xSrc) + cxSrc, frame_.width, himetricWidth_);
        const LONG top = Scale(int64_t(himetricHeight_) - ySrc, frame_.height, himetricHeight_);
        const LONG bottom = Scale(int64_t(himetricHeight_) - ySrc - cySrc, frame_.height, himetricHeight_);
        if (left == right || top == bottom) return S_OK;
        try {
            const std::vector<uint32_t> pixels = w32::codecs::CutRegion(
                frame_.pixels.data(), frame_.width, frame_.height, left, top, right - left, bottom - top);
            if (!w32::codecs::DrawPixels(hDC, x, y, cx, cy, pixels.data(), std::abs(right - left),
                                         std::abs(bottom - top)))
                return E_FAIL;
        } catch (const std::bad_alloc&) {
            return E_OUTOFMEMORY;
        }
        return S_OK;
    }

    STDMETHODIMP set_hPal(OLE_HANDLE) override { return E_NOTIMPL; }
    STDMETHODIMP get_CurDC(HDC* phDC) override {
        if (!phDC) return E_POINTER;
        *phDC = currentDC_;
        return S_OK;
    }
    // Selects the bitmap into hDCIn; the DC it was in before (or null) and
    // the bitmap come back.
    STDMETHODIMP SelectPicture(HDC hDCIn, HDC* phDCOut, OLE_HANDLE* phBmpOut) override {
        if (!SelectObject(hDCIn, bitmap_)) return E_FAIL;
        if (phDCOut) *phDCOut = currentDC_;
        if (phBmpOut) *phBmpOut = reinterpret_cast<OLE_HANDLE>(bitmap_);
        currentDC_ = hDCIn;
        return S_OK;
    }
    STDMETHODIMP get_KeepOriginalFormat(BOOL* pKeep) override {
        if (!pKeep) return E_POINTER;
        *pKeep = keepOriginalFormat_;
        return S_OK;
    }
    STDMETHODIMP put_KeepOriginalFormat(BOOL keep) override {
        keepOriginalFormat_ = keep;
        return S_OK;
    }
    STDMETHODIMP PictureChanged() override { return S_OK; }
    STDMETHODIMP SaveAsFile(LPSTREAM, BOOL, LONG*) override { return E_NOTIMPL; }
    STDMETHODIMP get_Attributes(DWORD* pDwAttr) override {
        if (!pDwAttr) return E_POINTER;
        *pDwAttr = transparent_ ? PICTURE_TRANSPARENT : 0;
        return S_OK;
    }

private:
    ~BitmapPicture() override { DeleteObject(bitmap_); }

    bool Implements(REFIID riid) const override { return riid == IID_IPicture; }

    w32::codecs::Frame frame_;
    HBITMAP bitmap_;
    BOOL keepOriginalFormat_;
    LONG himetricWidth_, himetricHeight_;
    bool transparent_ = false;
    HDC currentDC_ = nullptr;
};

// A bottom-up 32-bit DIB section of the pixels' colours.
HBITMAP MakeBitmap(const w32::codecs::Frame& frame) {
    BITMAPINFO info = w32::gdi::Rgb32DibInfo(frame.width, frame.height);
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bitmap) return nullptr;
    auto* out = static_cast<uint32_t*>(bits);
    for (LONG y = 0; y < frame.height; ++y)
        for (LONG x = 0; x < frame.width; ++x)
            out[size_t(frame.height - 1 - y) * size_t(frame.width) + size_t(x)] =
                frame.pixels[size_t(y) * size_t(frame.width) + size_t(x)] & 0xFFFFFF;
    return bitmap;
}

}  // namespace

IPicture* w32::ole::MakeBitmapPicture(codecs::Frame&& frame, BOOL keepOriginalFormat) {
    HBITMAP bitmap = MakeBitmap(frame);
    if (!bitmap) return nullptr;
    auto* picture = new (std::nothrow) BitmapPicture(std::move(frame), bitmap, keepOriginalFormat);
    if (!picture) DeleteObject(bitmap);
    return picture;
}
