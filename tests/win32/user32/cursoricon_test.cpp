// Icons, cursors and bitmaps: the system's pictures, the test program's
// resources, files on the machine, made from bitmaps, and drawn.
#include <cstring>

#include "win32/user32/paintres.h"
#include "win32/user32/window_fixture.h"

namespace tam::test {
namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);

// Each test gets a white 40 by 40 canvas selected into the memory DC dc, so drawing can be checked
// with GetPixel. module is the test program, whose resources the tests load.
class Pictures : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        module = GetModuleHandleW(nullptr);
        BITMAPINFO info{};
        // The negative height makes the DIB top-down, so row 0 of the bits is y = 0. It has 32
        // bits per pixel.
        info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), 40, -40, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        void* bits = nullptr;
        canvas = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        dc = CreateCompatibleDC(nullptr);
        // old is kept so TearDown can put it back before deleting the canvas, which must not stay
        // selected in dc.
        old = SelectObject(dc, canvas);
        Clear();
    }
    void TearDown() override {
        SelectObject(dc, old);
        DeleteObject(canvas);
        DeleteDC(dc);
        WindowTest::TearDown();
    }
    void Clear() {
        RECT all{0, 0, 40, 40};
        // White is the colour that masked-out pixels are checked against, as kWhite.
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    }
    // Measures the icon's colour bitmap. GetIconInfo hands back bitmaps the caller owns, so both
    // are deleted. An icon that GetIconInfo rejects gives {-1, -1}.
    static SIZE IconSize(HICON icon) {
        ICONINFO info{};
        if (!GetIconInfo(icon, &info)) return SIZE{-1, -1};
        BITMAP bm{};
        GetObjectW(info.hbmColor, sizeof(bm), &bm);
        DeleteObject(info.hbmColor);
        DeleteObject(info.hbmMask);
        return SIZE{bm.bmWidth, bm.bmHeight};
    }
    // Writes bytes to a file in the machine's temporary folder; its path.
    static std::u16string WriteMachineFile(const char16_t* name, const std::vector<BYTE>& bytes) {
        WCHAR folder[MAX_PATH];
        GetTempPathW(MAX_PATH, folder);
        std::u16string path = std::u16string(folder) + name;
        // CREATE_ALWAYS replaces a file of the same name. A failed open is only an expectation, so
        // the path is returned all the same.
        HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        EXPECT_NE(file, INVALID_HANDLE_VALUE);
        DWORD written = 0;
        WriteFile(file, bytes.data(), DWORD(bytes.size()), &written, nullptr);
        CloseHandle(file);
        return path;
    }
    HMODULE module = nullptr;
    HBITMAP canvas = nullptr;
    HDC dc = nullptr;
    HGDIOBJ old = nullptr;
};

// One system icon: its id, and a point inside its body with the colour expected there once the
// icon is drawn at (4, 4).
struct SystemIconCase {
    const char* name;
    LPCWSTR id;
    POINT at;       // a point of the picture's body
    COLORREF body;  // its colour there
};
// Makes gtest print a case by its name field.
void PrintTo(const SystemIconCase& c, std::ostream* os) { *os << c.name; }

const SystemIconCase kSystemIcons[] = {
    {"Error", IDI_ERROR, {6, 16}, RGB(232, 17, 35)},
    {"Warning", IDI_WARNING, {10, 25}, RGB(255, 185, 0)},
    {"Information", IDI_INFORMATION, {6, 16}, RGB(0, 120, 215)},
    {"Question", IDI_QUESTION, {6, 16}, RGB(0, 120, 215)},
    {"Application", IDI_APPLICATION, {16, 20}, RGB(255, 255, 255)},
    {"Shield", IDI_SHIELD, {20, 22}, RGB(0, 120, 215)},
};

class SystemIcons : public Pictures, public testing::WithParamInterface<SystemIconCase> {};

TEST_P(SystemIcons, AreSharedPicturesWithTransparentCorners) {
    const SystemIconCase& c = GetParam();
    HICON icon = LoadIconW(nullptr, c.id);
    ASSERT_TRUE(icon);
    EXPECT_EQ(LoadIconW(nullptr, c.id), icon);  // shared
    EXPECT_EQ(IconSize(icon).cx, 32);
    RECT all{0, 0, 40, 40};
    // The canvas is blackened first, so a transparent corner reads black, which tells it apart
    // from the white left by Clear.
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    ASSERT_TRUE(DrawIcon(dc, 4, 4, icon));
    // The point is offset by 4 because the icon is drawn at (4, 4).
    EXPECT_EQ(GetPixel(dc, 4 + c.at.x, 4 + c.at.y), c.body);
    EXPECT_EQ(GetPixel(dc, 4, 4), RGB(0, 0, 0));  // the corner shows what was there
    EXPECT_TRUE(DestroyIcon(icon));               // a shared icon stays
    // Drawing with the handle after DestroyIcon still works, because the shared icon was not
    // destroyed.
    EXPECT_TRUE(DrawIcon(dc, 4, 4, icon));
}

INSTANTIATE_TEST_SUITE_P(All, SystemIcons, testing::ValuesIn(kSystemIcons),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Pictures, SystemCursorsHaveTheirHotspots) {
    // The hotspot each system cursor must report, in pixels from its top-left corner.
    struct { LPCWSTR id; DWORD x, y; } const kCursors[] = {
        {IDC_ARROW, 1, 1}, {IDC_IBEAM, 16, 16}, {IDC_WAIT, 16, 16}, {IDC_HAND, 13, 1},
        {IDC_SIZEALL, 16, 16}, {IDC_SIZEWE, 16, 16}, {IDC_NO, 16, 16}, {IDC_CROSS, 16, 16},
    };
    for (const auto& c : kCursors) {
        HCURSOR cursor = LoadCursorW(nullptr, c.id);
        ASSERT_TRUE(cursor);
        ICONINFO info{};
        ASSERT_TRUE(GetIconInfo(cursor, &info));
        // fIcon is FALSE for a cursor.
        EXPECT_FALSE(info.fIcon);
        EXPECT_EQ(info.xHotspot, c.x);
        EXPECT_EQ(info.yHotspot, c.y);
        DeleteObject(info.hbmColor);
        DeleteObject(info.hbmMask);
    }
    // The error is cleared first, so the code checked can only come from the failed load.
    SetLastError(0);
    // Resource 1 is expected not to load among the system cursors, and the error must be
    // ERROR_RESOURCE_NAME_NOT_FOUND.
    EXPECT_EQ(LoadCursorW(nullptr, MAKEINTRESOURCEW(1)), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_RESOURCE_NAME_NOT_FOUND));
}

TEST_F(Pictures, IconResourcesGiveTheImageNearestTheSize) {
    // Asking for 16 by 16 picks the resource's 16-pixel image. Width and height 0 in DrawIconEx
    // draw it at its own size.
    HICON small = static_cast<HICON>(LoadImageW(module, MAKEINTRESOURCEW(IDI_TEST_PICTURE), IMAGE_ICON, 16, 16, 0));
    ASSERT_TRUE(small) << GetLastError();
    EXPECT_EQ(IconSize(small).cx, 16);
    ASSERT_TRUE(DrawIconEx(dc, 0, 0, small, 0, 0, 0, nullptr, DI_NORMAL));
    EXPECT_EQ(GetPixel(dc, 12, 12), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(dc, 2, 2), kWhite);  // masked out
    EXPECT_TRUE(DestroyIcon(small));
    SetLastError(0);
    // A second DestroyIcon on an icon that is not shared fails, with ERROR_INVALID_CURSOR_HANDLE.
    EXPECT_FALSE(DestroyIcon(small));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_CURSOR_HANDLE));

    // LoadIconW takes the 32-pixel image of the same resource.
    HICON big = LoadIconW(module, MAKEINTRESOURCEW(IDI_TEST_PICTURE));
    ASSERT_TRUE(big);
    EXPECT_EQ(IconSize(big).cx, 32);
    Clear();
    ASSERT_TRUE(DrawIcon(dc, 0, 0, big));
    EXPECT_EQ(GetPixel(dc, 16, 16), RGB(0, 0, 255));  // alpha 255
    EXPECT_EQ(GetPixel(dc, 0, 0), kWhite);            // alpha 0
    // Stretched to 20 x 20 on drawing.
    Clear();
    // Stretched to 20 by 20, the middle at (10, 10) shows the icon's colour, while (25, 25) lies
    // outside it and stays white.
    ASSERT_TRUE(DrawIconEx(dc, 0, 0, big, 20, 20, 0, nullptr, DI_NORMAL));
    EXPECT_EQ(GetPixel(dc, 10, 10), RGB(0, 0, 255));
    EXPECT_EQ(GetPixel(dc, 25, 25), kWhite);

    // The program's own cursor resource, whose hotspot must be (5, 7).
    HCURSOR pointer = LoadCursorW(module, MAKEINTRESOURCEW(IDC_TEST_POINTER));
    ASSERT_TRUE(pointer);
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(pointer, &info));
    EXPECT_FALSE(info.fIcon);
    EXPECT_EQ(info.xHotspot, 5u);
    EXPECT_EQ(info.yHotspot, 7u);
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);

    SetLastError(0);
    // With no resource 999, the load fails and leaves some error set.
    EXPECT_EQ(LoadImageW(module, MAKEINTRESOURCEW(999), IMAGE_ICON, 0, 0, 0), nullptr);
    EXPECT_NE(GetLastError(), DWORD(0));
    SetLastError(0);
    // LR_LOADTRANSPARENT is refused outright with ERROR_CALL_NOT_IMPLEMENTED, even for a resource
    // that loads without it.
    EXPECT_EQ(LoadImageW(module, MAKEINTRESOURCEW(IDI_TEST_PICTURE), IMAGE_ICON, 0, 0, LR_LOADTRANSPARENT), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_CALL_NOT_IMPLEMENTED));
}

TEST_F(Pictures, BitmapResourcesAsDeviceBitmapsOrSections) {
    // LoadBitmapW gives a device-dependent bitmap of the 4 by 3 resource, whose bmBits is null.
    // Three corners are read through a memory DC.
    HBITMAP bitmap = LoadBitmapW(module, MAKEINTRESOURCEW(IDB_TEST_COLOURS));
    ASSERT_TRUE(bitmap) << GetLastError();
    BITMAP bm{};
    ASSERT_EQ(GetObjectW(bitmap, sizeof(bm), &bm), int(sizeof(bm)));
    EXPECT_EQ(bm.bmWidth, 4);
    EXPECT_EQ(bm.bmHeight, 3);
    EXPECT_EQ(bm.bmBits, nullptr);  // a device-dependent bitmap
    HDC memory = CreateCompatibleDC(nullptr);
    HGDIOBJ previous = SelectObject(memory, bitmap);
    EXPECT_EQ(GetPixel(memory, 0, 0), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(memory, 3, 0), RGB(255, 255, 0));
    EXPECT_EQ(GetPixel(memory, 3, 2), RGB(0, 0, 64));
    SelectObject(memory, previous);
    DeleteObject(bitmap);

    // Loaded as a section and stretched to 8 by 6, twice each way, it becomes 24-bit. Its
    // bottom-right pixel (7, 5) keeps the colour of the original's (3, 2).
    bitmap = static_cast<HBITMAP>(
        LoadImageW(module, MAKEINTRESOURCEW(IDB_TEST_COLOURS), IMAGE_BITMAP, 8, 6, LR_CREATEDIBSECTION));
    ASSERT_TRUE(bitmap);
    DIBSECTION section{};
    ASSERT_EQ(GetObjectW(bitmap, sizeof(section), &section), int(sizeof(section)));
    EXPECT_EQ(section.dsBm.bmWidth, 8);
    EXPECT_EQ(section.dsBm.bmHeight, 6);
    EXPECT_EQ(section.dsBmih.biBitCount, 24);
    EXPECT_NE(section.dsBm.bmBits, nullptr);
    previous = SelectObject(memory, bitmap);
    EXPECT_EQ(GetPixel(memory, 7, 5), RGB(0, 0, 64));
    SelectObject(memory, previous);
    DeleteObject(bitmap);
    DeleteDC(memory);
}

TEST_F(Pictures, FilesOnTheMachine) {
    // A 2x2 icon file: 24-bit colours, the top-left pixel masked out.
    std::vector<BYTE> image(40 + 2 * 8 + 2 * 4, 0);
    // The height is 4, twice the icon's 2, because an icon's image holds the colour rows followed
    // by the mask rows.
    const BITMAPINFOHEADER header{sizeof(BITMAPINFOHEADER), 2, 4, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    std::memcpy(image.data(), &header, sizeof(header));
    // Rows are stored bottom-up: row y = 0 comes second.
    const BYTE green[3] = {0, 200, 0};
    // Stored row 0 is y = 1 and is green at both pixels. Row 1 is y = 0 and is green only at x =
    // 1, which leaves (0, 0) black but masked out.
    for (int row = 0; row < 2; ++row)
        for (int x = 0; x < 2; ++x)
            if (row == 0 || x == 1) std::memcpy(&image[40 + row * 8 + x * 3], green, 3);
    // The mask rows start at byte 40 + 16 = 56, 4 bytes each, so byte 60 is the mask of y = 0, and
    // its high bit 0x80 is x = 0.
    image[40 + 16 + 4] = 0x80;  // the mask of y = 0: x = 0 shows the screen
    // After these 14 bytes come the image's size and its offset, 4 bytes each. The image therefore
    // starts at 14 + 4 + 4 = 22, which is the offset written.
    std::vector<BYTE> file = {0, 0, 1, 0, 1, 0, 2, 2, 0, 0, 1, 0, 24, 0};
    const DWORD size = DWORD(image.size()), offset = 22;
    file.insert(file.end(), reinterpret_cast<const BYTE*>(&size), reinterpret_cast<const BYTE*>(&size) + 4);
    file.insert(file.end(), reinterpret_cast<const BYTE*>(&offset), reinterpret_cast<const BYTE*>(&offset) + 4);
    file.insert(file.end(), image.begin(), image.end());
    const std::u16string icoPath = WriteMachineFile(u"two.ico", file);
    HICON icon = static_cast<HICON>(LoadImageW(nullptr, icoPath.c_str(), IMAGE_ICON, 0, 0, LR_LOADFROMFILE));
    ASSERT_TRUE(icon) << GetLastError();
    EXPECT_EQ(IconSize(icon).cx, 2);
    ASSERT_TRUE(DrawIconEx(dc, 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL));
    // The masked pixel shows the white canvas beneath; the two green pixels are the unmasked ones.
    EXPECT_EQ(GetPixel(dc, 0, 0), kWhite);
    EXPECT_EQ(GetPixel(dc, 1, 0), RGB(0, 200, 0));
    EXPECT_EQ(GetPixel(dc, 0, 1), RGB(0, 200, 0));
    DestroyIcon(icon);

    // A 1x1 bitmap file.
    std::vector<BYTE> bmp = {'B', 'M', 58, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0};
    // The file header above gives a size of 58 = 14 + 40 + 4 and bits at 54 = 14 + 40. The image
    // size is 4 because one 24-bit pixel is padded to a 4-byte row.
    const BITMAPINFOHEADER bmpHeader{sizeof(BITMAPINFOHEADER), 1, 1, 1, 24, BI_RGB, 4, 0, 0, 0, 0};
    bmp.insert(bmp.end(), reinterpret_cast<const BYTE*>(&bmpHeader),
               reinterpret_cast<const BYTE*>(&bmpHeader) + sizeof(bmpHeader));
    // The bytes are stored blue, green, red, so 0x30, 0x20, 0x10 reads back as RGB(0x10, 0x20,
    // 0x30).
    bmp.insert(bmp.end(), {0x30, 0x20, 0x10, 0});
    const std::u16string bmpPath = WriteMachineFile(u"one.bmp", bmp);
    HBITMAP bitmap = static_cast<HBITMAP>(LoadImageW(nullptr, bmpPath.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
    ASSERT_TRUE(bitmap) << GetLastError();
    HDC memory = CreateCompatibleDC(nullptr);
    HGDIOBJ previous = SelectObject(memory, bitmap);
    EXPECT_EQ(GetPixel(memory, 0, 0), RGB(0x10, 0x20, 0x30));
    SelectObject(memory, previous);
    DeleteDC(memory);
    DeleteObject(bitmap);

    SetLastError(0);
    // A missing file fails with some error set, while the 3-byte junk file below is refused as
    // ERROR_INVALID_DATA.
    EXPECT_EQ(LoadImageW(nullptr, u"C:\\no\\such.ico", IMAGE_ICON, 0, 0, LR_LOADFROMFILE), nullptr);
    EXPECT_NE(GetLastError(), DWORD(0));
    const std::u16string junk = WriteMachineFile(u"junk.ico", {1, 2, 3});
    SetLastError(0);
    EXPECT_EQ(LoadImageW(nullptr, junk.c_str(), IMAGE_ICON, 0, 0, LR_LOADFROMFILE), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_DATA));
}

// A bitmap file's bits are where its file header says: after a gap, or
// after a 124-byte (version 5) header that holds its masks; a size whose
// rows would overflow the count, or bits said to lie inside the header, are
// refused.
TEST_F(Pictures, BitmapFilesAreReadFromTheirBitsOffset) {
    // A file: the file header, `headerBytes` of a header that starts with
    // `info` (then `masks` at byte 40, zeros after), a gap, then the bits.
    auto file = [](DWORD offBits, const BITMAPINFOHEADER& info, size_t headerBytes, std::vector<DWORD> masks,
                   size_t gap, std::vector<BYTE> bits) {
        // The 14-byte file header: the size field stays zero, and only the bits offset (bytes 10
        // to 13) is written, low byte first.
        std::vector<BYTE> bytes = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0};
        for (int i = 0; i < 4; ++i) bytes.push_back(BYTE(offBits >> (8 * i)));
        std::vector<BYTE> header(headerBytes, 0);
        std::memcpy(header.data(), &info, sizeof(info));
        // The masks go at byte 40, right after the BITMAPINFOHEADER fields, so they fall inside
        // the header only when headerBytes is larger than 40, as with 124.
        if (!masks.empty()) std::memcpy(header.data() + 40, masks.data(), masks.size() * sizeof(DWORD));
        bytes.insert(bytes.end(), header.begin(), header.end());
        // The gap is filled with 0xEE, so reading it as the bits would give the wrong colour.
        bytes.insert(bytes.end(), gap, BYTE(0xEE));
        bytes.insert(bytes.end(), bits.begin(), bits.end());
        return bytes;
    };
    // Reads pixel (0, 0) and then deletes the bitmap, so each loaded bitmap can be passed through
    // it only once.
    auto pixel = [](HBITMAP bitmap) {
        HDC memory = CreateCompatibleDC(nullptr);
        HGDIOBJ previous = SelectObject(memory, bitmap);
        const COLORREF colour = GetPixel(memory, 0, 0);
        SelectObject(memory, previous);
        DeleteDC(memory);
        DeleteObject(bitmap);
        return colour;
    };
    auto load = [](const std::u16string& path) {
        return static_cast<HBITMAP>(LoadImageW(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
    };
    const BITMAPINFOHEADER info{sizeof(BITMAPINFOHEADER), 1, 1, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    // 24-bit with 6 bytes between the header and the bits.
    HBITMAP gap = load(WriteMachineFile(u"gap.bmp", file(14 + 40 + 6, info, 40, {}, 6, {0x30, 0x20, 0x10, 0})));
    ASSERT_TRUE(gap) << GetLastError();
    EXPECT_EQ(pixel(gap), RGB(0x10, 0x20, 0x30));
    // 32-bit with its masks (red in the low byte) inside the long header.
    const BITMAPINFOHEADER v5{124, 1, 1, 1, 32, BI_BITFIELDS, 0, 0, 0, 0, 0};
    // The pixel's DWORD is 0x00605040. The red mask 0xFF takes 0x40, green takes 0x50 and blue
    // takes 0x60.
    HBITMAP masked = load(WriteMachineFile(
        u"v5.bmp", file(14 + 124, v5, 124, {0x000000FF, 0x0000FF00, 0x00FF0000}, 0, {0x40, 0x50, 0x60, 0})));
    ASSERT_TRUE(masked) << GetLastError();
    EXPECT_EQ(pixel(masked), RGB(0x40, 0x50, 0x60));
    // Refused: bits said to start inside the header; rows whose bytes
    // overflow the count.
    SetLastError(0);
    // An offset of 20 falls inside the 14 + 40 bytes of headers.
    EXPECT_EQ(load(WriteMachineFile(u"inside.bmp", file(20, info, 40, {}, 0, {0x30, 0x20, 0x10, 0}))), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_DATA));
    // (With its colour count the bits' end passes 2^64 and would wrap to 40.)
    const BITMAPINFOHEADER huge{sizeof(BITMAPINFOHEADER), 0x7FFFFFFF, -0x7FFFFFFF, 1, 32, BI_RGB, 0, 0, 0,
                                0xFFFFFFFF, 0};
    SetLastError(0);
    // The bits start at 54, right after the headers, with only four bytes given for a 32-bit
    // picture of 0x7FFFFFFF by 0x7FFFFFFF pixels.
    EXPECT_EQ(load(WriteMachineFile(u"huge.bmp", file(54, huge, 40, {}, 0, {1, 2, 3, 4}))), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_DATA));
}

TEST_F(Pictures, MadeFromBitmapsAndDrawnByMaskAndColours) {
    // Mask 1 with black colours keeps the screen; mask 1 with white
    // colours inverts it; mask 0 paints the colour.
    BITMAPINFO info{};
    // 3 by 1, top-down and 32-bit, so bits[0] to bits[2] are x = 0 to 2, each read as 0x00RRGGBB.
    info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), 3, -1, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP colour = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    static_cast<DWORD*>(bits)[0] = 0x000000;
    static_cast<DWORD*>(bits)[1] = 0xFFFFFF;
    // 0x0000FF puts 255 in the DIB's low byte, the blue one, so it is drawn as RGB(0, 0, 255).
    static_cast<DWORD*>(bits)[2] = 0x0000FF;
    const WORD maskRow[1] = {0x00C0};  // bits 1, 1, 0 (the first byte, high bits first)
    // A one-bit 3 by 1 mask bitmap built from that row.
    HBITMAP mask = CreateBitmap(3, 1, 1, 1, maskRow);
    ICONINFO made{TRUE, 0, 0, mask, colour};
    HICON icon = CreateIconIndirect(&made);
    ASSERT_TRUE(icon);
    DeleteObject(colour);  // the icon keeps copies
    DeleteObject(mask);
    RECT all{0, 0, 40, 40};
    HBRUSH grey = CreateSolidBrush(RGB(10, 20, 30));
    FillRect(dc, &all, grey);
    DeleteObject(grey);
    ASSERT_TRUE(DrawIconEx(dc, 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL));
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(10, 20, 30));
    // Mask 1 with white inverts the grey RGB(10, 20, 30) to 255 minus each part, RGB(245, 235,
    // 225).
    EXPECT_EQ(GetPixel(dc, 1, 0), RGB(245, 235, 225));
    EXPECT_EQ(GetPixel(dc, 2, 0), RGB(0, 0, 255));
    ICONINFO back{};
    // The mask handed back must be one bit per pixel and 3 wide. Both bitmaps GetIconInfo returns
    // are the caller's to delete.
    ASSERT_TRUE(GetIconInfo(icon, &back));
    EXPECT_TRUE(back.fIcon);
    BITMAP bm{};
    GetObjectW(back.hbmMask, sizeof(bm), &bm);
    EXPECT_EQ(bm.bmBitsPixel, 1);
    EXPECT_EQ(bm.bmWidth, 3);
    DeleteObject(back.hbmColor);
    DeleteObject(back.hbmMask);
    // CopyIcon gives a separate handle that still draws after the original is destroyed.
    HICON copy = CopyIcon(icon);
    EXPECT_TRUE(copy && copy != icon);
    EXPECT_TRUE(DestroyIcon(icon));
    EXPECT_TRUE(DrawIcon(dc, 0, 0, copy));
    EXPECT_TRUE(DestroyIcon(copy));
    // Without an ICONINFO, no icon is made.
    EXPECT_FALSE(CreateIconIndirect(nullptr));
}

TEST_F(Pictures, CursorIsKeptPerThread) {
    HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);
    HCURSOR wait = LoadCursorW(nullptr, IDC_WAIT);
    // Clearing the cursor first makes the next SetCursor return nullptr as the previous cursor.
    SetCursor(nullptr);
    EXPECT_EQ(SetCursor(arrow), nullptr);
    EXPECT_EQ(SetCursor(wait), arrow);
    EXPECT_EQ(GetCursor(), wait);
    // seen starts as arrow, so if the thread never wrote it the check against nullptr fails.
    HCURSOR seen = arrow;
    // The new thread has set no cursor, so GetCursor there gives nullptr while this thread shows
    // the wait cursor.
    HANDLE thread = StartThread([&]() -> DWORD {
        seen = GetCursor();
        return 0;
    });
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
    EXPECT_EQ(seen, nullptr);
}

TEST_F(Pictures, WindowsKeepTheirIcons) {
    HWND hwnd = Make(WS_POPUP);
    HICON big = LoadIconW(nullptr, IDI_APPLICATION);
    // The shared 16 by 16 load gives a handle different from the 32-pixel one.
    HICON small = static_cast<HICON>(LoadImageW(nullptr, IDI_APPLICATION, IMAGE_ICON, 16, 16, LR_SHARED));
    ASSERT_TRUE(small && small != big);
    // WM_SETICON answers the icon it replaces: 0 the first time, and small when the same small
    // icon is set again.
    EXPECT_EQ(SendMessageW(hwnd, WM_GETICON, ICON_SMALL2, 0), 0);
    EXPECT_EQ(SendMessageW(hwnd, WM_SETICON, ICON_BIG, LPARAM(big)), 0);
    EXPECT_EQ(SendMessageW(hwnd, WM_GETICON, ICON_SMALL2, 0), LRESULT(big));  // falls back to the big one
    // ICON_SMALL, unlike ICON_SMALL2, does not fall back to the big icon.
    EXPECT_EQ(SendMessageW(hwnd, WM_GETICON, ICON_SMALL, 0), 0);
    EXPECT_EQ(SendMessageW(hwnd, WM_SETICON, ICON_SMALL, LPARAM(small)), 0);
    EXPECT_EQ(SendMessageW(hwnd, WM_SETICON, ICON_SMALL, LPARAM(small)), LRESULT(small));
    EXPECT_EQ(SendMessageW(hwnd, WM_GETICON, ICON_SMALL2, 0), LRESULT(small));
    EXPECT_EQ(SendMessageW(hwnd, WM_GETICON, ICON_BIG, 0), LRESULT(big));
    // The class icon answers WM_QUERYDRAGICON, and it is set back to none afterwards.
    SetClassLongPtrW(hwnd, GCLP_HICON, LONG_PTR(big));
    EXPECT_EQ(SendMessageW(hwnd, WM_QUERYDRAGICON, 0, 0), LRESULT(big));
    SetClassLongPtrW(hwnd, GCLP_HICON, 0);
}

}  // namespace
}  // namespace tam::test
