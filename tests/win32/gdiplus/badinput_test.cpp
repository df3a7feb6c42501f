// Bad image data fails with a status and never reads past the data: files
// and streams cut short, headers that lie, unknown formats, a missing file,
// a stream that fails.
#include <gtest/gtest.h>

#include <functional>

#include "support/case_names.h"
#include "support/failing_stream.h"
#include "support/gif_builder.h"
#include "win32/gdiplus/gdiplus_fixture.h"

using namespace Gdiplus;

namespace tam::test {
namespace {

using Bytes = std::vector<BYTE>;

// Each loader returns its own copy of a resource's bytes by value, so a case can change or cut it
// without touching other cases.
Bytes Png() { return ResourceBytes(IDR_ALPHA_PNG, u"PNG"); }
Bytes Bmp() { return ResourceBytes(IDR_COLOURS_BMP, u"BMP"); }
Bytes Gif() { return ResourceBytes(IDR_ANIM_GIF, u"GIF"); }
Bytes Jpeg() { return ResourceBytes(IDR_PHOTO_JPG, u"JPG"); }

// The length is clamped to the size, so a keep beyond the end returns the bytes whole; Cut(Png(),
// 8) leaves only the eight-byte PNG signature.
Bytes Cut(Bytes bytes, size_t keep) {
    bytes.resize(std::min(keep, bytes.size()));
    return bytes;
}

// Writes v over four bytes from at: least significant byte first by default, as BMP fields are
// stored, or most significant first for PNG; 0x12345678 becomes 78 56 34 12 or 12 34 56 78, and at
// + 3 must lie inside bytes.
void Put32(Bytes& bytes, size_t at, uint32_t v, bool bigEndian = false) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = BYTE(v >> (bigEndian ? 24 - 8 * i : 8 * i));
}

// The PNG with its header's width and height replaced, its checksum made good.
Bytes PngSized(uint32_t width, uint32_t height) {
    // Past the 8-byte signature and the 4-byte length, the IHDR chunk type sits at 12, width at
    // 16, height at 20, the rest of its 13 data bytes up to 28, and its CRC at 29.
    Bytes png = Png();
    Put32(png, 16, width, true);
    Put32(png, 20, height, true);
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 12; i < 29; ++i) {  // the chunk type and its 13 bytes
        crc ^= png[i];
        // This is the bitwise, reflected CRC-32 that PNG uses: 0u - (crc & 1) is all ones when the
        // low bit is set and zero otherwise, so the polynomial is XORed in only on a set bit.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    // The finished CRC is inverted and stored most significant byte first, so the decoder gets
    // past the checksum and reaches the lying size.
    Put32(png, 29, ~crc, true);
    return png;
}

Bytes Changed(Bytes bytes, size_t at, BYTE value) {
    bytes[at] = value;
    return bytes;
}

// Offsets follow a 14-byte file header and then BITMAPINFOHEADER: width at 18, height at 22, a
// 16-bit bit count at 28 whose high byte is zeroed, and compression at 30.
Bytes BmpHeader(int32_t width, int32_t height, uint16_t bits, uint32_t compression) {
    Bytes bmp = Bmp();
    Put32(bmp, 18, uint32_t(width));
    Put32(bmp, 22, uint32_t(height));
    bmp[28] = BYTE(bits);
    bmp[29] = 0;
    Put32(bmp, 30, compression);
    return bmp;
}

// Four colours give a global table of 4 × 3 = 12 bytes, which is the count that GifWithoutColours
// removes.
const std::vector<uint32_t> kColours = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};

// A GIF whose image has no colour table to look its indices up in.
Bytes GifWithoutColours() {
    Bytes gif = GifBuilder(2, 1, kColours).Image(0, 0, 2, 1, {1, 2}).Trailer().Bytes();
    // Byte 10 is the logical screen's packed field, whose top bit flags a global table; the table
    // starts at 13, right after the 6-byte signature and the 7-byte screen descriptor.
    gif[10] = 0;                                    // no global table
    gif.erase(gif.begin() + 13, gif.begin() + 25);  // and its 12 bytes gone
    return gif;
}

// Bytes are built by a function when the test runs; expected must come back from both the stream
// path and the file path.
struct BadCase {
    const char* name;
    std::function<Bytes()> bytes;
    Status expected;
};
// Lets gtest print a failing parameter by its name instead of dumping its bytes.
void PrintTo(const BadCase& c, std::ostream* os) { *os << tam::test::CaseName(c.name); }

// BmpBitsPastTheEnd points the pixel-data offset at 0x2710, far beyond the file, and
// BmpUnknownHeader sets the info header size to 20.
const BadCase kBadData[] = {
    {"Empty", [] { return Bytes{}; }, UnknownImageFormat},
    {"Text", [] { return Bytes{'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}; }, UnknownImageFormat},
    {"PngSignatureOnly", [] { return Cut(Png(), 8); }, InvalidParameter},
    {"PngCutInHalf", [] { return Cut(Png(), Png().size() / 2); }, InvalidParameter},
    {"PngBadChecksum", [] { return Changed(Png(), 45, 0x5A); }, InvalidParameter},
    {"PngLargerThanItsData", [] { return PngSized(40, 30); }, InvalidParameter},
    {"PngHuge", [] { return PngSized(100000, 100000); }, OutOfMemory},
    {"BmpFileHeaderOnly", [] { return Cut(Bmp(), 14); }, InvalidParameter},
    {"BmpCutShort", [] { return Cut(Bmp(), Bmp().size() - 5); }, InvalidParameter},
    {"BmpBitsPastTheEnd", [] { return Changed(Changed(Bmp(), 10, 0x10), 11, 0x27); }, InvalidParameter},
    {"BmpUnknownHeader", [] { return Changed(Bmp(), 14, 20); }, InvalidParameter},
    {"BmpZeroWidth", [] { return BmpHeader(0, 3, 24, BI_RGB); }, InvalidParameter},
    {"BmpOddBitCount", [] { return BmpHeader(4, 3, 7, BI_RGB); }, InvalidParameter},
    {"BmpHuge", [] { return BmpHeader(70000, 70000, 24, BI_RGB); }, OutOfMemory},
    {"BmpRunLength", [] { return BmpHeader(4, 3, 8, BI_RLE8); }, NotImplemented},
    {"GifCutInTheFirstImage", [] { return Cut(Gif(), 76); }, InvalidParameter},
    {"GifCutInTheSecondImage", [] { return Cut(Gif(), Gif().size() - 4); }, InvalidParameter},
    {"GifWithoutImages", [] { return GifBuilder(2, 2, kColours).Trailer().Bytes(); }, InvalidParameter},
    {"GifWithoutColours", GifWithoutColours, InvalidParameter},
    {"GifHugeScreen", [] { return GifBuilder(65535, 65535, kColours).Image(0, 0, 1, 1, {1}).Trailer().Bytes(); },
     OutOfMemory},
    {"GifBadControlBlock",
     [] { return Changed(GifBuilder(1, 1, kColours).Control(0, 1).Image(0, 0, 1, 1, {1}).Trailer().Bytes(), 27, 3); },
     InvalidParameter},
    {"JpegMarkerOnly", [] { return Cut(Jpeg(), 3); }, InvalidParameter},
    {"JpegCutInTheData", [] { return Cut(Jpeg(), Jpeg().size() - 8); }, InvalidParameter},
};

class BadData : public GdiplusTest, public testing::WithParamInterface<BadCase> {};

// The same status from a stream and from a file; the failed bitmap answers
// nothing.
TEST_P(BadData, FailsWithItsStatus) {
    const BadCase& c = GetParam();
    const Bytes bytes = c.bytes();
    auto fromStream = BitmapOf(bytes);
    // Read before GetWidth, because the test expects that call to change the last status to
    // InvalidParameter.
    EXPECT_EQ(fromStream->GetLastStatus(), c.expected);
    EXPECT_EQ(fromStream->GetWidth(), 0u);
    EXPECT_EQ(fromStream->GetLastStatus(), InvalidParameter);

    // The same bytes go to a file; CREATE_ALWAYS truncates whatever an earlier case left there.
    HANDLE file = CreateFileW(u"C:\\bad.img", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    ASSERT_TRUE(WriteFile(file, bytes.data(), DWORD(bytes.size()), &written, nullptr));
    CloseHandle(file);
    GpBitmap* native = reinterpret_cast<GpBitmap*>(1);
    EXPECT_EQ(DllExports::GdipCreateBitmapFromFile(u"C:\\bad.img", &native), c.expected);
    EXPECT_EQ(native, nullptr);
}

INSTANTIATE_TEST_SUITE_P(All, BadData, testing::ValuesIn(kBadData),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GdiplusTest, MissingFileAndFolderAreFileErrors) {
    Bitmap missing(u"C:\\no\\such.png");
    EXPECT_EQ(missing.GetLastStatus(), FileNotFound);
    // A missing name in an existing folder reports the same status as a missing folder.
    Bitmap missingName(u"C:\\such.png");
    EXPECT_EQ(missingName.GetLastStatus(), FileNotFound);
    // An existing path that is a directory gives AccessDenied, not FileNotFound.
    Bitmap folder(u"C:\\Windows");
    EXPECT_EQ(folder.GetLastStatus(), AccessDenied);
    GpBitmap* native = nullptr;
    EXPECT_EQ(DllExports::GdipCreateBitmapFromFile(nullptr, &native), InvalidParameter);
    EXPECT_EQ(DllExports::GdipCreateBitmapFromFile(u"C:\\such.png", nullptr), InvalidParameter);
}

TEST_F(GdiplusTest, StreamThatFailsToReadIsAGenericError) {
    FailingStream stream;
    Bitmap bitmap(&stream);
    EXPECT_EQ(bitmap.GetLastStatus(), GenericError);
    // The stream's counter shows it was read exactly twice before the failure was reported.
    EXPECT_EQ(stream.reads, 2);
    // The cast picks the IStream constructor, since a bare nullptr could also match the file-name
    // constructor.
    Bitmap none(static_cast<IStream*>(nullptr));
    EXPECT_EQ(none.GetLastStatus(), InvalidParameter);
}

}  // namespace
}  // namespace tam::test
