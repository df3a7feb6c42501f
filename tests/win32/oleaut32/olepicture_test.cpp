// OleLoadPicture and the bitmap pictures it makes: sizes in HIMETRIC at 96
// dpi that MulDiv turns back into pixels, the bitmap handle with the
// picture's pixels, GIF transparency, Render upright with a negative source
// height as the animated-picture control calls it, and the failures for
// data that is no picture.
#include <gtest/gtest.h>
#include <olectl.h>

#include <algorithm>
#include <climits>
#include <functional>

#include "support/case_names.h"
#include "support/failing_stream.h"
#include "support/gif_builder.h"
#include "support/machine_fixture.h"
#include "win32/gdiplus/image_fixtures.h"

namespace tam::test {
namespace {

struct Loaded {
    HRESULT hr = E_FAIL;
    IPicture* picture = nullptr;
};

// OleLoadPicture over a stream of the bytes, read from `skip` on.
Loaded LoadPicture(const std::vector<BYTE>& bytes, LONG size = 0, size_t skip = 0, REFIID riid = IID_IPicture) {
    IStream* stream = StreamOver(bytes);
    LARGE_INTEGER move{};
    move.QuadPart = LONGLONG(skip);
    EXPECT_EQ(stream->Seek(move, STREAM_SEEK_SET, nullptr), S_OK);
    Loaded loaded;
    void* object = reinterpret_cast<void*>(1);
    loaded.hr = OleLoadPicture(stream, size, FALSE, riid, &object);
    loaded.picture = static_cast<IPicture*>(object);
    stream->Release();
    return loaded;
}

std::vector<DWORD> JpegPixels() {
    std::vector<DWORD> pixels;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x) pixels.push_back(x < 8 ? kJpegLeft : kJpegRight);
    return pixels;
}

struct PictureCase {
    const char* name;
    int resource;
    const WCHAR* type;
    LONG width, height;  // pixels
    LONG himetricWidth, himetricHeight;
    std::vector<DWORD> pixels;  // 0 where transparent
    int tolerance;
};
void PrintTo(const PictureCase& c, std::ostream* os) { *os << tam::test::CaseName(c.name); }

const PictureCase kPictures[] = {
    {"Jpeg", IDR_PHOTO_JPG, u"JPG", 16, 8, 423, 212, JpegPixels(), kJpegTolerance},
    {"GifFirstImage", IDR_ANIM_GIF, u"GIF", 4, 3, 106, 79, kGifFirstFrame, 0},
    {"Bmp24", IDR_COLOURS_BMP, u"BMP", 4, 3, 106, 79, kBmpPixels, 0},
    {"Bmp8", IDR_PALETTE_BMP, u"BMP", 4, 3, 106, 79, kPalettePixels, 0},
};

class Picture : public MachineTest, public testing::WithParamInterface<PictureCase> {};

TEST_P(Picture, SizesHandleAndTransparency) {
    const PictureCase& c = GetParam();
    Loaded loaded = LoadPicture(ResourceBytes(c.resource, c.type));
    ASSERT_EQ(loaded.hr, S_OK);
    IPicture* picture = loaded.picture;
    SHORT type = 0;
    ASSERT_EQ(picture->get_Type(&type), S_OK);
    EXPECT_EQ(type, PICTYPE_BITMAP);
    OLE_XSIZE_HIMETRIC width = 0;
    OLE_YSIZE_HIMETRIC height = 0;
    ASSERT_EQ(picture->get_Width(&width), S_OK);
    ASSERT_EQ(picture->get_Height(&height), S_OK);
    EXPECT_EQ(width, c.himetricWidth);
    EXPECT_EQ(height, c.himetricHeight);
    // What the animated-picture control computes for its size at 96 dpi.
    EXPECT_EQ(MulDiv(width, 96, 2540), c.width);
    EXPECT_EQ(MulDiv(height, 96, 2540), c.height);

    const bool transparent = std::count(c.pixels.begin(), c.pixels.end(), 0u) > 0;
    DWORD attributes = 99;
    ASSERT_EQ(picture->get_Attributes(&attributes), S_OK);
    EXPECT_EQ(attributes, transparent ? DWORD(PICTURE_TRANSPARENT) : 0u);
    OLE_HANDLE palette = 99;
    ASSERT_EQ(picture->get_hPal(&palette), S_OK);
    EXPECT_EQ(palette, 0u);
    BOOL keep = FALSE;
    ASSERT_EQ(picture->get_KeepOriginalFormat(&keep), S_OK);
    EXPECT_TRUE(keep);  // fRunmode FALSE

    // The handle is a bitmap of the picture's colours.
    OLE_HANDLE handle = 0;
    ASSERT_EQ(picture->get_Handle(&handle), S_OK);
    HBITMAP bitmap = reinterpret_cast<HBITMAP>(handle);
    BITMAP info{};
    ASSERT_EQ(GetObjectW(bitmap, sizeof(info), &info), int(sizeof(info)));
    EXPECT_EQ(info.bmWidth, c.width);
    EXPECT_EQ(info.bmHeight, c.height);
    BITMAPINFO request{};
    request.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    request.bmiHeader.biWidth = c.width;
    request.bmiHeader.biHeight = -c.height;
    request.bmiHeader.biPlanes = 1;
    request.bmiHeader.biBitCount = 32;
    std::vector<DWORD> bits(size_t(c.width * c.height));
    HDC screen = CreateCompatibleDC(nullptr);
    ASSERT_EQ(GetDIBits(screen, bitmap, 0, UINT(c.height), bits.data(), &request, DIB_RGB_COLORS), c.height);
    DeleteDC(screen);
    for (size_t i = 0; i < bits.size(); ++i)
        EXPECT_TRUE(NearColour(bits[i] & 0xFFFFFF, c.pixels[i] & 0xFFFFFF, c.tolerance)) << "pixel " << i;
    EXPECT_EQ(picture->Release(), 0u);
}

INSTANTIATE_TEST_SUITE_P(All, Picture, testing::ValuesIn(kPictures),
                         [](const auto& info) { return std::string(info.param.name); });

constexpr DWORD kBackground = Rgb(40, 80, 120);

// Render as the animated-picture control does: the whole picture, the source
// from the top of the HIMETRIC extent downwards (negative height), at its
// size; transparent pixels leave the canvas.
TEST_P(Picture, RendersUprightWithANegativeSourceHeight) {
    const PictureCase& c = GetParam();
    Loaded loaded = LoadPicture(ResourceBytes(c.resource, c.type));
    ASSERT_EQ(loaded.hr, S_OK);
    Canvas canvas(c.width + 2, c.height + 2);
    canvas.Fill(kBackground);
    EXPECT_EQ(loaded.picture->Render(canvas.dc(), 1, 1, c.width, c.height, 0, c.himetricHeight, c.himetricWidth,
                                     -c.himetricHeight, nullptr),
              S_OK);
    for (LONG y = 0; y < c.height + 2; ++y)
        for (LONG x = 0; x < c.width + 2; ++x) {
            const bool inside = x >= 1 && y >= 1 && x <= c.width && y <= c.height;
            const DWORD source = inside ? c.pixels[size_t((y - 1) * c.width + (x - 1))] : 0;
            const DWORD expected = source ? source : kBackground;
            EXPECT_TRUE(NearColour(canvas.At(x, y), expected, c.tolerance)) << x << "," << y;
        }
    loaded.picture->Release();
}

// A positive source height from the bottom edge draws the picture upside
// down; twice the size stretches it; a source rectangle takes part of it.
TEST_F(MachineTest, RenderFlipsStretchesAndCrops) {
    Loaded loaded = LoadPicture(ResourceBytes(IDR_COLOURS_BMP, u"BMP"));
    ASSERT_EQ(loaded.hr, S_OK);
    IPicture* picture = loaded.picture;
    Canvas canvas(8, 6);
    canvas.Fill(kBackground);
    ASSERT_EQ(picture->Render(canvas.dc(), 0, 0, 4, 3, 0, 0, 106, 79, nullptr), S_OK);
    for (LONG y = 0; y < 3; ++y)
        for (LONG x = 0; x < 4; ++x) EXPECT_EQ(canvas.At(x, y), kBmpPixels[(2 - y) * 4 + x]) << x << "," << y;

    canvas.Fill(kBackground);
    ASSERT_EQ(picture->Render(canvas.dc(), 0, 0, 8, 6, 0, 79, 106, -79, nullptr), S_OK);
    for (LONG y = 0; y < 6; ++y)
        for (LONG x = 0; x < 8; ++x) EXPECT_EQ(canvas.At(x, y), kBmpPixels[(y / 2) * 4 + x / 2]) << x << "," << y;

    // The right half of the bottom row: HIMETRIC 53..106 across, 0..26 up.
    canvas.Fill(kBackground);
    ASSERT_EQ(picture->Render(canvas.dc(), 0, 0, 2, 1, 53, 26, 53, -26, nullptr), S_OK);
    EXPECT_EQ(canvas.At(0, 0), kBmpPixels[10]);
    EXPECT_EQ(canvas.At(1, 0), kBmpPixels[11]);
    EXPECT_EQ(canvas.At(2, 0), kBackground);
    EXPECT_EQ(canvas.At(0, 1), kBackground);

    EXPECT_EQ(picture->Render(nullptr, 0, 0, 4, 3, 0, 79, 106, -79, nullptr), E_INVALIDARG);
    EXPECT_EQ(picture->Render(canvas.dc(), 0, 0, 0, 3, 0, 79, 106, -79, nullptr), E_INVALIDARG);
    EXPECT_EQ(picture->Render(canvas.dc(), 0, 0, 4, 3, 0, 79, 106, 0, nullptr), E_INVALIDARG);
    picture->Release();
}

// A source rectangle of more pixels than the layer holds in one image is
// refused before anything is drawn.
TEST_F(MachineTest, RenderOfAHugeSourceRectangleIsOutOfMemory) {
    Loaded loaded = LoadPicture(ResourceBytes(IDR_COLOURS_BMP, u"BMP"));
    ASSERT_EQ(loaded.hr, S_OK);
    Canvas canvas(4, 3);
    canvas.Fill(kBackground);
    EXPECT_EQ(loaded.picture->Render(canvas.dc(), 0, 0, 4, 3, 0, 79, INT_MAX, INT_MIN, nullptr), E_OUTOFMEMORY);
    EXPECT_EQ(loaded.picture->Render(canvas.dc(), 0, 0, 4, 3, 0, 79, 1000000, -1000000, nullptr), E_OUTOFMEMORY);
    for (LONG y = 0; y < 3; ++y)
        for (LONG x = 0; x < 4; ++x) ASSERT_EQ(canvas.At(x, y), kBackground) << x << "," << y;
    loaded.picture->Release();
}

// A one-image GIF whose image is smaller than its screen and placed inside
// it (as the animation control cuts frames out of a GIF) is a picture of the
// image alone: its size, its pixels, its transparency.
TEST_F(MachineTest, GifPictureIsItsImageAlone) {
    const std::vector<uint32_t> colours = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};
    Loaded loaded =
        LoadPicture(GifBuilder(6, 5, colours).Control(0, 10, 3).Image(2, 1, 2, 2, {1, 3, 2, 1}).Trailer().Bytes());
    ASSERT_EQ(loaded.hr, S_OK);
    OLE_XSIZE_HIMETRIC width = 0;
    OLE_YSIZE_HIMETRIC height = 0;
    loaded.picture->get_Width(&width);
    loaded.picture->get_Height(&height);
    EXPECT_EQ(width, 53);
    EXPECT_EQ(height, 53);
    Canvas canvas(2, 2);
    canvas.Fill(kBackground);
    ASSERT_EQ(loaded.picture->Render(canvas.dc(), 0, 0, 2, 2, 0, height, width, -height, nullptr), S_OK);
    EXPECT_EQ(canvas.At(0, 0), Rgb(255, 0, 0));
    EXPECT_EQ(canvas.At(1, 0), kBackground);
    EXPECT_EQ(canvas.At(0, 1), Rgb(0, 255, 0));
    EXPECT_EQ(canvas.At(1, 1), Rgb(255, 0, 0));
    loaded.picture->Release();
}

// The picture is read from the stream's seek pointer, lSize bytes of it
// (what follows is not read), or to the end when lSize is 0.
TEST_F(MachineTest, ReadsLSizeBytesFromTheSeekPointer) {
    std::vector<BYTE> bytes = {'x', 'y'};
    const std::vector<BYTE> jpeg = ResourceBytes(IDR_PHOTO_JPG, u"JPG");
    bytes.insert(bytes.end(), jpeg.begin(), jpeg.end());
    std::vector<BYTE> followed = bytes;
    followed.insert(followed.end(), 40, 0x55);
    Loaded exact = LoadPicture(followed, LONG(jpeg.size()), 2);
    EXPECT_EQ(exact.hr, S_OK);
    if (exact.picture) exact.picture->Release();
    Loaded rest = LoadPicture(bytes, 0, 2);
    EXPECT_EQ(rest.hr, S_OK);
    if (rest.picture) rest.picture->Release();
    Loaded tooLong = LoadPicture(bytes, LONG(jpeg.size() + 1), 2);
    EXPECT_EQ(tooLong.hr, CTL_E_INVALIDPICTURE);
    EXPECT_EQ(tooLong.picture, nullptr);
}

std::vector<BYTE> Cut(std::vector<BYTE> bytes, size_t keep) {
    bytes.resize(keep);
    return bytes;
}

struct RefusedCase {
    const char* name;
    std::function<std::vector<BYTE>()> bytes;
};
void PrintTo(const RefusedCase& c, std::ostream* os) { *os << tam::test::CaseName(c.name); }

const RefusedCase kRefused[] = {
    {"Png", [] { return ResourceBytes(IDR_ALPHA_PNG, u"PNG"); }},
    {"Empty", [] { return std::vector<BYTE>{}; }},
    {"Text", [] { return std::vector<BYTE>{'n', 'o', ' ', 'p', 'i', 'c'}; }},
    {"JpegCutShort", [] { return Cut(ResourceBytes(IDR_PHOTO_JPG, u"JPG"), 180); }},
    {"GifCutShort", [] { return Cut(ResourceBytes(IDR_ANIM_GIF, u"GIF"), 76); }},
    {"BmpCutShort", [] { return Cut(ResourceBytes(IDR_COLOURS_BMP, u"BMP"), 80); }},
    {"BmpHeaderOnly", [] { return Cut(ResourceBytes(IDR_COLOURS_BMP, u"BMP"), 20); }},
};

class Refused : public MachineTest, public testing::WithParamInterface<RefusedCase> {};

TEST_P(Refused, IsNoPicture) {
    Loaded loaded = LoadPicture(GetParam().bytes());
    EXPECT_EQ(loaded.hr, CTL_E_INVALIDPICTURE);
    EXPECT_EQ(loaded.picture, nullptr);
}

INSTANTIATE_TEST_SUITE_P(All, Refused, testing::ValuesIn(kRefused),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MachineTest, InterfacesAndArguments) {
    const std::vector<BYTE> bmp = ResourceBytes(IDR_COLOURS_BMP, u"BMP");
    Loaded unknown = LoadPicture(bmp, 0, 0, IID_IUnknown);
    ASSERT_EQ(unknown.hr, S_OK);
    void* picture = nullptr;
    ASSERT_EQ(reinterpret_cast<IUnknown*>(unknown.picture)->QueryInterface(IID_IPicture, &picture), S_OK);
    EXPECT_EQ(picture, static_cast<void*>(unknown.picture));
    EXPECT_EQ(static_cast<IPicture*>(picture)->Release(), 1u);
    void* stream = reinterpret_cast<void*>(1);
    EXPECT_EQ(unknown.picture->QueryInterface(IID_IStream, &stream), E_NOINTERFACE);
    EXPECT_EQ(stream, nullptr);
    EXPECT_EQ(unknown.picture->Release(), 0u);

    Loaded wrong = LoadPicture(bmp, 0, 0, IID_IStream);
    EXPECT_EQ(wrong.hr, E_NOINTERFACE);
    EXPECT_EQ(wrong.picture, nullptr);

    void* out = reinterpret_cast<void*>(1);
    EXPECT_EQ(OleLoadPicture(nullptr, 0, FALSE, IID_IPicture, &out), E_POINTER);
    EXPECT_EQ(out, nullptr);
    IStream* over = StreamOver(bmp);
    EXPECT_EQ(OleLoadPicture(over, 0, FALSE, IID_IPicture, nullptr), E_POINTER);
    over->Release();

    // A stream that fails gives its own error.
    FailingStream failing;
    EXPECT_EQ(OleLoadPicture(&failing, 0, TRUE, IID_IPicture, &out), E_FAIL);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(failing.references, 1u);
}

// fRunmode TRUE keeps no original format; SelectPicture puts the bitmap in
// a DC, which get_CurDC then names.
TEST_F(MachineTest, RunModeAndSelection) {
    IStream* stream = StreamOver(ResourceBytes(IDR_COLOURS_BMP, u"BMP"));
    IPicture* picture = nullptr;
    ASSERT_EQ(OleLoadPicture(stream, 0, TRUE, IID_IPicture, reinterpret_cast<void**>(&picture)), S_OK);
    stream->Release();
    BOOL keep = TRUE;
    ASSERT_EQ(picture->get_KeepOriginalFormat(&keep), S_OK);
    EXPECT_FALSE(keep);
    HDC dc = CreateCompatibleDC(nullptr);
    HDC previous = reinterpret_cast<HDC>(1);
    OLE_HANDLE selected = 0, handle = 0;
    ASSERT_EQ(picture->SelectPicture(dc, &previous, &selected), S_OK);
    ASSERT_EQ(picture->get_Handle(&handle), S_OK);
    EXPECT_EQ(previous, nullptr);
    EXPECT_EQ(selected, handle);
    EXPECT_EQ(GetCurrentObject(dc, OBJ_BITMAP), reinterpret_cast<HGDIOBJ>(handle));
    HDC current = nullptr;
    ASSERT_EQ(picture->get_CurDC(&current), S_OK);
    EXPECT_EQ(current, dc);
    EXPECT_EQ(picture->SaveAsFile(nullptr, TRUE, nullptr), E_NOTIMPL);
    DeleteDC(dc);
    picture->Release();
}

}  // namespace
}  // namespace tam::test
