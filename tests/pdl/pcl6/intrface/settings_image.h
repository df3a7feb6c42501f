// Byte images of settings records, written field by field at the offsets
// the formats give, so that tests state what the bytes must be without
// going through the code under test.
#pragma once
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <cstring>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "pcl6/intrface/renddevmode.h"

namespace tam::test {

// Offsets of the public DEVMODEW (220 bytes).
namespace dm {
// Byte offsets into the public DEVMODEW. DeviceName and FormName each take 64 bytes of UTF-16, so
// FormName at 102 ends at 166. The public part ends at 220, where P and R begin.
constexpr size_t DeviceName = 0, SpecVersion = 64, DriverVersion = 66, Size = 68, DriverExtra = 70, Fields = 72,
                 Orientation = 76, PaperSize = 78, PaperLength = 80, PaperWidth = 82, Scale = 84, Copies = 86,
                 DefaultSource = 88, PrintQuality = 90, Color = 92, Duplex = 94, YResolution = 96, TTOption = 98,
                 Collate = 100, FormName = 102, MediaType = 196;
}  // namespace dm

// Where each private part begins: 220 bytes in, after the public DEVMODE,
// both in the user interface's DEVMODE (P) and in the rendering settings (R).
constexpr size_t P = 220;
constexpr size_t R = 220;

// Offsets of the user interface's private part, from its start (which lies
// 220 bytes into the DEVMODE), and of its watermark record.
namespace ui {
// These offsets count from the start of the private part, so add P (220) to reach an image offset:
// FeedOrient at 304 lies at byte 524. The twenty 72-byte custom paper records start at CustomPaper
// (3408) and end at 4848, which is where UseSoftFont begins.
constexpr size_t Signature = 0, ColorMode = 4, Duplex = 6, OppositeSide = 10, BasicSwitch = 268, ScaleRadio = 280,
                 MultipleUp = 284, PageOrder = 286, PageBorder = 288, FeedOrient = 304, MarginsAutoFit = 326,
                 FavoriteIndex = 852, ColorTemperature = 918, GammaCorrection = 920, TonerSavingMode = 1950,
                 Rotate180 = 1952, Thickness = 1956, ScaleCopy = 1960, FirstPageOnly = 1962, Watermark = 1964,
                 HeaderFontName = 3306, HeaderFontSize = 3370, HeaderBold = 3372, CustomPaper = 3408,
                 UseSoftFont = 4848, SoftFontBitmap = 4852, SoftFontFace = 4856, SoftFontSize = 4858;
namespace wm {
// These offsets count from the start of the watermark record, so add both ui::Watermark and P: the
// watermark Name lies at 220 + 1964 + 4 = 2188.
constexpr size_t Index = 0, Type = 2, Name = 4, Text = 70, Face = 200, Path = 264, Size = 784, Bold = 786,
                 Italic = 788, Fade = 790, Frame = 792, Angle = 794, Scale = 796, Position = 798, Tile = 800,
                 FaceChosen = 802, Color = 804, X = 810, Y = 812, Grey = 814;
}  // namespace wm
}  // namespace ui

// A zeroed image of `size` bytes with little-endian writers.
class ByteImage {
public:
    // Every byte starts at zero, so fields a test leaves unwritten are zero, and so are the
    // terminators that Wide and Narrow never write.
    explicit ByteImage(size_t size) : bytes_(size, 0) {}

    // Keeps only the low 8 bits of value. The call to at() throws std::out_of_range past the end,
    // which guards every multi-byte writer because they all end up in U8.
    ByteImage& U8(size_t offset, unsigned value) {
        bytes_.at(offset) = BYTE(value);
        return *this;
    }
    // The value is reduced to its low 16 bits in two's complement, so I16(o, -1) writes FF FF and
    // I16(o, 0x10005) writes 05 00.
    ByteImage& I16(size_t offset, long value) { return Little(offset, uint64_t(value), 2); }
    // Writes the low 32 bits, least significant byte first: I32(o, 0xBF1F) gives 1F BF 00 00.
    ByteImage& I32(size_t offset, long long value) { return Little(offset, uint64_t(value), 4); }
    // Each UTF-16 code unit takes two bytes and no terminator is written, so the text relies on
    // the zeroed image and the caller must keep it within its field.
    ByteImage& Wide(size_t offset, std::u16string_view text) {
        for (size_t i = 0; i < text.size(); ++i) I16(offset + 2 * i, text[i]);
        return *this;
    }
    // Writes one byte per char with no terminator, like Wide. It is used for the ASCII signature
    // and address strings.
    ByteImage& Narrow(size_t offset, std::string_view text) {
        for (size_t i = 0; i < text.size(); ++i) U8(offset + i, BYTE(text[i]));
        return *this;
    }
    // Unlike the single-byte writers, Zero and Bytes check the whole range first and throw before
    // writing anything, so a failing call leaves the image as it was.
    ByteImage& Zero(size_t offset, size_t size) {
        if (offset + size > bytes_.size()) throw std::out_of_range("image write");
        std::memset(bytes_.data() + offset, 0, size);
        return *this;
    }
    // Copies size raw bytes from data, for placing an existing record's bytes, such as those from
    // BytesOf, into the image.
    ByteImage& Bytes(size_t offset, const void* data, size_t size) {
        if (offset + size > bytes_.size()) throw std::out_of_range("image write");
        std::memcpy(bytes_.data() + offset, data, size);
        return *this;
    }

    // The readers mirror the writers and check the bytes after the code under test has filled the
    // image; each read goes through at() and throws past the end.
    unsigned GetU8(size_t offset) const { return bytes_.at(offset); }
    // Sign-extends through int16_t: the bytes FF 7F read as 32767, and FF FF reads as -1.
    int GetI16(size_t offset) const { return int16_t(GetU8(offset) | GetU8(offset + 1) << 8); }
    // Builds the value from four bytes, least significant first, and reads it as signed, so 00 00
    // 00 80 gives -2147483648.
    long GetI32(size_t offset) const {
        return long(int32_t(uint32_t(GetU8(offset)) | uint32_t(GetU8(offset + 1)) << 8 |
                            uint32_t(GetU8(offset + 2)) << 16 | uint32_t(GetU8(offset + 3)) << 24));
    }

    // Raw access lets the image stand in for a settings record passed by pointer to the code under
    // test. Resizing the vector through bytes() makes such a pointer invalid.
    BYTE* data() { return bytes_.data(); }
    const BYTE* data() const { return bytes_.data(); }
    size_t size() const { return bytes_.size(); }
    const std::vector<BYTE>& bytes() const { return bytes_; }
    std::vector<BYTE>& bytes() { return bytes_; }

private:
    // Shared by I16 and I32: byte i receives bits 8*i to 8*i+7 of value.
    ByteImage& Little(size_t offset, uint64_t value, int width) {
        for (int i = 0; i < width; ++i) U8(offset + size_t(i), unsigned(value >> (8 * i)) & 0xFF);
        return *this;
    }
    std::vector<BYTE> bytes_;
};

// The bytes of a record.
template <class T>
std::vector<BYTE> BytesOf(const T& record) {
    // Copies the object representation, all sizeof(T) bytes including any padding, so records are
    // compared byte for byte rather than field by field.
    const auto* p = reinterpret_cast<const BYTE*>(&record);
    return std::vector<BYTE>(p, p + sizeof(T));
}

// Byte-for-byte comparison that names the first differing offsets.
inline testing::AssertionResult SameBytes(const std::vector<BYTE>& actual, const std::vector<BYTE>& expected) {
    // A size mismatch is reported on its own, because the loop below indexes both vectors up to
    // the size of actual.
    if (actual.size() != expected.size())
        return testing::AssertionFailure() << "size " << actual.size() << " instead of " << expected.size();
    std::ostringstream out;
    // shown caps the listing at 24 offsets while differing keeps counting, so the message gives
    // the full count but a bounded list.
    int shown = 0, differing = 0;
    for (size_t i = 0; i < actual.size(); ++i) {
        if (actual[i] == expected[i]) continue;
        ++differing;
        // The private offset subtracts the 220-byte public part to match the ui:: and R offsets.
        // For example, byte 2112 is reported as private 1892, and public bytes show negative
        // values.
        if (shown++ < 24)
            out << "\n  offset " << i << " (private " << long(i) - 220 << "): " << int(actual[i]) << " instead of "
                << int(expected[i]);
    }
    if (differing == 0) return testing::AssertionSuccess();
    return testing::AssertionFailure() << differing << " bytes differ:" << out.str();
}

// The user interface's default settings (220 public and 4864 private bytes)
// in an A4 country, as the user interface writes them without a printer
// name: no favourite name, the "[No Watermark]" record, twenty custom sizes.
inline ByteImage UiDefaultDevmode(std::u16string_view deviceName = u"Korvan KP-2200") {
    // 5084 bytes: the 220-byte public part followed by the 4864 private bytes that DriverExtra
    // announces.
    ByteImage image(220 + 4864);
    // Only fields with nonzero values need writing. Collate is written as 0, which leaves the
    // zeroed bytes unchanged.
    image.Wide(dm::DeviceName, deviceName)
        .I16(dm::SpecVersion, 0x401)
        .I16(dm::DriverVersion, 0x600)
        .I16(dm::Size, 220)
        .I16(dm::DriverExtra, 4864)
        .I32(dm::Fields, 0xBF1F)
        .I16(dm::Orientation, 1)
        .I16(dm::PaperSize, 9)
        .I16(dm::PaperLength, 2970)
        .I16(dm::PaperWidth, 2100)
        .I16(dm::Scale, 100)
        .I16(dm::Copies, 1)
        .I16(dm::DefaultSource, 7)
        .I16(dm::PrintQuality, 600)
        .I16(dm::Color, 1)
        .I16(dm::Duplex, 1)
        .I16(dm::YResolution, 600)
        .I16(dm::TTOption, 1)
        .I16(dm::Collate, 0)
        .Wide(dm::FormName, u"A4")
        .I32(dm::MediaType, 1);
    // Has the same value as P; the private fields below are written at their offset from the start
    // of the private part.
    const size_t p = 220;
    image.Narrow(p + ui::Signature, "PRIV")
        .I16(p + ui::ColorMode, 1)
        .I16(p + ui::Duplex, 1)
        .I32(p + ui::ScaleRadio, 100)
        .I16(p + ui::MultipleUp, 1)
        .I16(p + ui::FeedOrient, 1)
        .I16(p + ui::MarginsAutoFit, 1)
        .I16(p + ui::FavoriteIndex, 26)
        .I16(p + ui::ColorTemperature, 1)
        .I16(p + ui::GammaCorrection, 3)
        .I16(p + ui::Thickness, 1)
        .I16(p + ui::ScaleCopy, 100)
        .Wide(p + ui::HeaderFontName, u"Times New Roman")
        .I16(p + ui::HeaderFontSize, 9)
        .I16(p + ui::HeaderBold, 1)
        .I32(p + ui::UseSoftFont, 1);
    // The base of the watermark record in image offsets: 220 + 1964 = 2184.
    const size_t w = p + ui::Watermark;
    image.Wide(w + ui::wm::Name, u"[No Watermark]")
        .Wide(w + ui::wm::Face, u"Arial")
        .I16(w + ui::wm::Size, 54)
        .I16(w + ui::wm::Scale, 100)
        .I16(w + ui::wm::Position, 5)
        .I16(w + ui::wm::X, 50)
        .I16(w + ui::wm::Y, 50)
        .I16(w + ui::wm::Grey, 1);
    // Record i begins at 220 + 3408 + 72 * i, so the last record (i = 19) begins at image byte
    // 4996.
    for (int i = 0; i < 20; ++i) {
        const size_t c = p + ui::CustomPaper + size_t(i) * 72;
        const std::string name = "Custom " + std::to_string(i + 1);
        // Each record holds the width and the length as 16-bit values in its first four bytes,
        // then its name as 16-bit characters from byte 4. The name is ASCII, so each char becomes
        // one code unit.
        image.I16(c, 4960).I16(c + 2, 7015);
        for (size_t k = 0; k < name.size(); ++k) image.I16(c + 4 + 2 * k, name[k]);
    }
    return image;
}

// The default settings, written from the format's tables.
inline ByteImage ExpectedDefaults(bool a4, std::u16string_view device, std::u16string_view user,
                           std::u16string_view formsFolder) {
    // 14900 bytes: the 220-byte public part plus the 14680 private bytes given in DriverExtra.
    // This is the size that the RendDefaults and forms-folder tests allocate.
    ByteImage e(14900);
    // Only the paper fields depend on a4: true gives 9, 2100 by 2970 and "A4", false gives 1, 2159
    // by 2794 and "Letter".
    e.Wide(dm::DeviceName, device)
        .I16(dm::SpecVersion, 0x401)
        .I16(dm::DriverVersion, 0x500)
        .I16(dm::Size, 220)
        .I16(dm::DriverExtra, 14680)
        .I32(dm::Fields, 0x9F13)
        .I16(dm::Orientation, 1)
        .I16(dm::PaperSize, a4 ? 9 : 1)
        .I16(dm::PaperWidth, a4 ? 2100 : 2159)
        .I16(dm::PaperLength, a4 ? 2970 : 2794)
        .Wide(dm::FormName, a4 ? u"A4" : u"Letter")
        .I16(dm::Copies, 1)
        .I16(dm::Color, 1)
        .I16(dm::Duplex, 1)
        .I16(dm::TTOption, 1)
        .I16(dm::Collate, 1)
        .I16(dm::PrintQuality, 600)
        .I16(dm::YResolution, 600)
        .I16(dm::Scale, 100)
        .I16(dm::DefaultSource, 7);
    // Equals the namespace-level R; each private field below is given by its offset from it.
    const size_t R = 220;
    // Fields are written by offset rather than by name, so this image does not depend on the
    // RendDevmode layout it is used to check. The two Wide writes of formsFolder fill the
    // 256-character fields at 1892 and 2404 that LongFormsFolderIsCutInsideBothFields also reads.
    e.I16(R + 0, 1)
        .I16(R + 8, 25)
        .Narrow(R + 16, "PRIV")
        .Wide(R + 20, u"Standard")
        .U8(R + 104, 1)
        .U8(R + 118, 1)
        .I16(R + 542, 100)
        .I16(R + 548, a4 ? 9 : 1)
        .U8(R + 550, 1)
        .I32(R + 564, a4 ? 9 : 1)
        .I32(R + 568, a4 ? 2970 : 2794)
        .I32(R + 572, a4 ? 2100 : 2159)
        .U8(R + 1861, 5)
        .I32(R + 1868, 1)
        .U8(R + 1876, a4 ? 0 : 1)
        .Wide(R + 1892, formsFolder)
        .Wide(R + 2404, formsFolder)
        .U8(R + 2928, 1)
        .U8(R + 2962, 1)
        .U8(R + 2963, 3)
        .Wide(R + 6720, u"Times New Roman")
        .I32(R + 7744, 9)
        .I32(R + 7752, 1)
        .I16(R + 7816, 1)
        .Wide(R + 8928, user)
        .Narrow(R + 9160, "255.255.255.255")
        .U8(R + 13588, 1)
        .U8(R + 13600, 1)
        .I16(R + 13602, 95)
        .I16(R + 13604, 2)
        .I32(R + 13624, 526)
        .I16(R + 13628, 60)
        .Wide(R + 13634, u"c:\\ui.txt")
        .Wide(R + 14146, u"c:\\text.txt")
        .U8(R + 14660, 0x8C)
        .I32(R + 14664, 100)
        .I32(R + 14668, 100)
        .I32(R + 14672, 100);
    return e;
}

// Views the image as the public DEVMODEW without copying. The pointer stays valid only while the
// image and its storage last, and the image should hold at least the 220 public bytes.
inline const DEVMODEW* AsDevmode(const ByteImage& image) { return reinterpret_cast<const DEVMODEW*>(image.data()); }

}  // namespace tam::test
