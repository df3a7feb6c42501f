// The row encoders of ReadImage: the exact bytes of PackBits and delta-row
// commands, and round trips through small decoders written from the formats.
#include <gtest/gtest.h>
#include <windows.h>

#include <random>
#include <string>
#include <vector>

#include "job_fixture.h"
#include "pcl6/gdi/draw/gx.h"
#include "pcl6/gdi/draw/image.h"
#include "pcl6/gdi/output/pagemedia.h"
#include "pcl6/gdi/output/pjl.h"
#include "pcl6/gdi/output/rowcompress.h"
#include "pcl6/gdi/spool/spool.h"

namespace tam::test {
namespace {

// Compresses with no PDEV, so the row dump stays out of it. The 16 spare bytes past the worst case
// keep an over-long result inside the buffer, where the length check reports it before the resize
// trims the output.
Bytes Rle(const Bytes& row) {
    Bytes out(RLE_WORST_CASE(row.size()) + 16, 0xEE);
    const DWORD length = Rle_Compress(nullptr, out.data(), row.data(), DWORD(row.size()));
    EXPECT_LE(length, RLE_WORST_CASE(row.size()));
    out.resize(length);
    return out;
}

// PackBits read back: c = 0..127 copies c + 1 bytes, c = -1..-127 repeats
// the next byte 1 - c times.
Bytes UnRle(const Bytes& packed) {
    // An encoder packet never uses -128, so the check flags any byte of that value that appears as
    // a packet header. For example, "D5 77" has c = -43 and gives 44 bytes of 0x77.
    Bytes row;
    for (size_t p = 0; p < packed.size();) {
        const int c = static_cast<signed char>(packed[p++]);
        EXPECT_NE(c, -128);
        if (c >= 0) {
            row.insert(row.end(), packed.begin() + p, packed.begin() + p + c + 1);
            p += c + 1;
        } else {
            row.insert(row.end(), size_t(1 - c), packed[p++]);
        }
    }
    return row;
}

Bytes Repeat(BYTE value, size_t count) { return Bytes(count, value); }

struct RleCase {
    const char* name;
    Bytes row;
    Bytes packed;
};

// Fills each byte with its own index, wrapping past 255. No two neighbours are ever equal, so the
// encoder can only write literal packets for it.
Bytes Counting(size_t count) {
    Bytes bytes(count);
    for (size_t i = 0; i < count; ++i) bytes[i] = BYTE(i);
    return bytes;
}

Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// A run of three equal bytes becomes a repeat packet. A lone pair also becomes one ("FF 41"), but
// a pair that ends a literal stays inside it. For 300 equal bytes, 0x81 repeats 128 times, twice,
// and 0xD5 repeats 44 times: 128 + 128 + 44 = 300. For 130 counting bytes, 0x7F copies 128 bytes
// and 0x01 copies the last 2.
TEST(RunLength, PacketsOfTheFormat) {
    const BYTE A = 0x41, B = 0x42, C = 0x43, D = 0x44;
    const RleCase cases[] = {
        {"one byte", {0x58}, Hex("00 58")},
        {"two equal", {A, A}, Hex("FF 41")},
        {"two different", {A, B}, Hex("01 41 42")},
        {"run inside", {A, B, C, C, C, D}, Hex("01 41 42 FE 43 00 44")},
        {"pair at the end stays literal", {A, B, C, C}, Hex("03 41 42 43 43")},
        {"two runs", {A, A, B, B, B}, Hex("FF 41 FE 42")},
        {"300 equal", Repeat(0x77, 300), Hex("81 77 81 77 D5 77")},
        {"130 different", Counting(130),
         Concat({Hex("7F"), Bytes(Counting(128)), Hex("01 80 81")})},
        {"run after one byte", {A, B, B, B}, Hex("00 41 FE 42")},
    };
    for (const RleCase& c : cases) {
        EXPECT_EQ(HexText(Rle(c.row)), HexText(c.packed)) << c.name;
        EXPECT_EQ(UnRle(c.packed), c.row) << c.name;
    }
}

// Rows of random runs and literals of every length come back whole, within
// the worst case.
TEST(RunLength, RandomRowsRoundTrip) {
    // The fixed seed gives the same rows on every run of a given build.
    std::mt19937 random(7);
    for (int trial = 0; trial < 300; ++trial) {
        Bytes row;
        const size_t length = 1 + random() % 700;
        while (row.size() < length) {
            // Two runs in three are 1 to 4 bytes long and the rest 1 to 200. Runs of one value
            // take only 0, 1 or 2, so neighbouring runs often merge into longer ones.
            const size_t run = 1 + random() % (random() % 3 ? 4 : 200);
            const BYTE value = BYTE(random() % 3);
            const bool same = random() % 2;
            for (size_t i = 0; i < run && row.size() < length; ++i) row.push_back(same ? value : BYTE(random()));
        }
        const Bytes packed = Rle(row);
        ASSERT_EQ(UnRle(packed), row) << "trial " << trial;
    }
}

// The seed is passed by reference because the encoder leaves the new row in it, ready for the next
// call.
Bytes Delta(const Bytes& row, Bytes& seed) {
    Bytes out(DELTAROW_WORST_CASE(row.size()) + 16, 0xEE);
    const DWORD length = DeltaRow_Compress(out.data(), row.data(), DWORD(row.size()), seed.data());
    EXPECT_LE(length, DELTAROW_WORST_CASE(row.size()));
    out.resize(length);
    return out;
}

// Delta row read back onto the seed: a little-endian count, then commands of
// (count - 1) << 5 | offset, offset 31 continued by bytes while they are 255.
Bytes UnDelta(const Bytes& packed, Bytes seed) {
    // The two-byte count gives the bytes that follow it, so it must equal the whole length less 2.
    const size_t count = packed[0] | packed[1] << 8;
    EXPECT_EQ(count + 2, packed.size());
    size_t p = 2, cursor = 0;
    while (p < packed.size()) {
        const BYTE command = packed[p++];
        const size_t replace = (command >> 5) + 1;
        // The offset counts from the byte after the last replaced one, not from the row start. An
        // offset field of 31 always takes at least one more byte, and every 255 asks for another.
        // For example, "1F FF 00" is 31 + 255 + 0 = 286.
        size_t offset = command & 31;
        if (offset == 31)
            for (BYTE more = 255; more == 255;) offset += (more = packed[p++]);
        cursor += offset;
        // at() throws if a command writes past the end of the seed, so an overrun fails the test
        // instead of corrupting memory.
        for (size_t i = 0; i < replace; ++i) seed.at(cursor++) = packed[p++];
    }
    return seed;
}

struct DeltaCase {
    const char* name;
    size_t length;
    std::vector<std::pair<size_t, BYTE>> changes;
    const char* packed;
};

// "0B 00" counts 11 bytes. 0xE0 is (8 - 1) << 5 with offset 0, followed by eight bytes. "00 09"
// then replaces the next byte, since one command holds at most 8. In "runs of one apart",
// unchanged bytes between changes are not merged in; each change gets its own command with offset
// 1.
TEST(DeltaRow, CommandsOfTheFormat) {
    const DeltaCase cases[] = {
        {"unchanged row", 64, {}, "00 00"},
        {"byte 40", 64, {{40, 0x5A}}, "03 00 1F 09 5A"},
        {"nine at the start", 16, {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}, {6, 7}, {7, 8}, {8, 9}},
         "0B 00 E0 01 02 03 04 05 06 07 08 00 09"},
        {"offset 286", 400, {{286, 0x33}}, "04 00 1F FF 00 33"},
        {"offset 30 and 31", 80, {{30, 1}, {62, 2}}, "05 00 1E 01 1F 00 02"},
        {"runs of one apart", 6, {{0, 1}, {2, 2}, {4, 3}}, "06 00 00 01 01 02 01 03"},
    };
    for (const DeltaCase& c : cases) {
        Bytes seed(c.length, 0), row(c.length, 0);
        for (auto [at, value] : c.changes) row[at] = value;
        // A copy of the zero seed, taken because Delta overwrites the seed with the row.
        const Bytes before = seed;
        const Bytes packed = Delta(row, seed);
        EXPECT_EQ(HexText(packed), HexText(Hex(c.packed))) << c.name;
        EXPECT_EQ(seed, row) << c.name << ": the seed holds the new row";
        EXPECT_EQ(UnDelta(packed, before), row) << c.name;
    }
}

// DeltaRow_EmitCommand returns the position just past what it wrote. 0xFE is (8 - 1) << 5 | 30. An
// offset of exactly 31 still writes a trailing 00. 541 needs 31 + 255 + 255 + 0.
TEST(DeltaRow, EmitCommandWritesLongOffsets) {
    const BYTE data[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    struct Case {
        DWORD count, offset;
        const char* bytes;
    } cases[] = {
        {1, 0, "00 01"},       {8, 30, "FE 01 02 03 04 05 06 07 08"}, {2, 31, "3F 00 01 02"},
        {1, 285, "1F FE 01"}, {1, 286, "1F FF 00 01"},                {1, 541, "1F FF FF 00 01"},
    };
    for (const Case& c : cases) {
        BYTE out[32] = {};
        BYTE* end = DeltaRow_EmitCommand(out, c.count, data, c.offset);
        EXPECT_EQ(HexText(Bytes(out, end)), HexText(Hex(c.bytes))) << c.count << " at " << c.offset;
    }
}

// A sequence of rows, each against the seed the last one left, decodes row
// by row; the worst case holds for rows where every other byte changes.
TEST(DeltaRow, RowSequencesRoundTrip) {
    std::mt19937 random(11);
    for (size_t length : {1u, 7u, 9u, 40u, 300u, 1000u}) {
        Bytes seed(length, 0), decoded(length, 0);
        for (int r = 0; r < 40; ++r) {
            // Each row starts as a copy of the seed, so only the bytes picked below differ.
            Bytes row = seed;
            // Mode 0 changes every byte, mode 1 every other byte (the worst case), mode 2 about
            // one byte in nine, and mode 3 all but every tenth byte.
            const int mode = r % 4;
            for (size_t i = 0; i < length; ++i) {
                if (mode == 0 || (mode == 1 && i % 2 == 0) || (mode == 2 && random() % 9 == 0) ||
                    (mode == 3 && i % 10 != 9))
                    row[i] = BYTE(row[i] + 1 + random() % 200);
            }
            const Bytes packed = Delta(row, seed);
            // The decoded row carries over as the next seed, the same way the encoder's seed does.
            decoded = UnDelta(packed, decoded);
            ASSERT_EQ(decoded, row) << "length " << length << " row " << r;
        }
    }
}

}  // namespace
}  // namespace tam::test

namespace tam::test {
namespace {

// With the row dump on, each row goes to the debug file before it is
// compressed: its length as 4 bytes, then its bytes.
class RowDump : public JobTest {};

TEST_F(RowDump, RowsGoToTheDebugFile) {
    PDEV* pdev = EnableDefault();
    ASSERT_NE(pdev, nullptr);
    const char16_t* path = u"C:\\rowdump.bin";
    HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    // The dump writes to this handle only while RowDump is set.
    pdev->Job.Gstate.DebugFile = file;
    pdev->Job.Gstate.RowDump = 1;
    BYTE out[16];
    const Bytes first = Hex("05 05 05"), second = Hex("01 02");
    // "05 05 05" packs to the 2 bytes "FE 05", and "01 02" packs to the 3 bytes "01 01 02".
    EXPECT_EQ(Rle_Compress(pdev, out, first.data(), 3), 2u);
    EXPECT_EQ(Rle_Compress(pdev, out, second.data(), 2), 3u);
    // With RowDump off, the third row must not appear in the file, though it is still compressed.
    pdev->Job.Gstate.RowDump = 0;
    EXPECT_EQ(Rle_Compress(pdev, out, first.data(), 3), 2u);
    // The handle is cleared from the job before it is closed, so the PDEV holds no closed handle.
    pdev->Job.Gstate.DebugFile = nullptr;
    CloseHandle(file);

    file = CreateFileW(path, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    BYTE dump[64] = {};
    DWORD read = 0;
    ASSERT_TRUE(ReadFile(file, dump, sizeof(dump), &read, nullptr));
    CloseHandle(file);
    // The file holds the raw rows, not the packed ones: length 3 little-endian, then 05 05 05,
    // then length 2, then 01 02.
    EXPECT_EQ(HexText(Bytes(dump, dump + read)), "03 00 00 00 05 05 05 02 00 00 00 01 02");
}

}  // namespace
}  // namespace tam::test

namespace tam::test {
namespace {

// The compression marker decoded: its frame, the diagonals and the label.
class CompressionMarker : public JobTest {
protected:
    // Enabling failure returns an empty result. Otherwise the page is ended, the data source
    // closed, the end of job written and the spool flushed, so the decoder gets a whole job.
    // `before` marks where the marker's output begins.
    job::DecodedJob Draw(LONG x, LONG y, LONG width, LONG height, int flags, LONG percent) {
        PDEV* pdev = EnableDefault();
        if (!pdev) return {};
        OpenJob(pdev);
        pdev->Job.JobDevmode.pub.dmColor = DMCOLOR_COLOR;
        Gx_ResetCache(pdev);
        EXPECT_TRUE(Pxl_BeginSession(pdev));
        EXPECT_TRUE(Pxl_BeginPageMedia(pdev));
        TakeOutput(pdev);
        const size_t before = JobBytes().size();
        EXPECT_TRUE(Pxl_DrawCompressionMarker(pdev, x, y, width, height, flags, percent));
        Pxl_EndPage(pdev, 1);
        Pxl_CloseDataSource(pdev);
        Pjl_WriteEndOfJob(pdev);
        Spool_Flush(pdev);
        const Bytes bytes = JobBytes();
        job::DecodedJob decoded = job::DecodeJob(std::span<const uint8_t>(bytes.data(), bytes.size()));
        // Only what the marker wrote.
        std::erase_if(decoded.ops, [&](const job::Operator& op) { return op.offset < before; });
        return decoded;
    }
};

struct MarkerCase {
    LONG width, height, percent;
    LONG size;           // character size
    LONG cursorX, cursorY;
    const char* label;
};

// The character size is width / 4, capped at the height and at least 20. The expected cursors fit
// x + (width - label length * size) / 2 and y + height / 2 + 0.3 * size. For the first case that
// is 100 + (200 - 4 * 50) / 2 = 100 and 200 + 50 + 15 = 265. In the third case the label is wider
// than the box, so x falls to 85.
TEST_F(CompressionMarker, LabelFitsTheBox) {
    const MarkerCase cases[] = {
        {200, 100, 999, 50, 100, 265, "999%"},   // width / 4 characters
        {400, 60, 5, 60, 240, 248, "5%"},        // at most the height
        {50, 30, 100, 20, 85, 221, "100%"},      // at least 20, wider than the box
    };
    for (const MarkerCase& c : cases) {
        const job::DecodedJob decoded = Draw(100, 200, c.width, c.height, MARKER_DIAGONALS, c.percent);
        ASSERT_TRUE(decoded.Ok()) << Problems(decoded);
        const job::Operator* font = decoded.First("SetFont");
        ASSERT_NE(font, nullptr) << c.label;
        EXPECT_EQ(font->Text("FontName"), "Courier         ");
        EXPECT_EQ(font->Number("CharSize"), double(c.size)) << c.label;
        EXPECT_EQ(font->Int("SymbolSet"), 629);
        const job::Operator* text = decoded.First("Text");
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->Text("TextData"), c.label);
        const job::Attribute* spacing = text->Find("XSpacingData");
        ASSERT_NE(spacing, nullptr);
        EXPECT_EQ(spacing->value.type, job::DataType::SInt16Array);
        ASSERT_EQ(spacing->value.Count(), std::string(c.label).size());
        // Every character advances by the character size.
        for (size_t i = 0; i < spacing->value.Count(); ++i) EXPECT_EQ(spacing->value.Int(i), c.size);
        // The cursor the label starts from is the last one set before it.
        const job::Operator* cursor = nullptr;
        for (const job::Operator& op : decoded.ops)
            if (op.name == "SetCursor" && op.offset < text->offset) cursor = &op;
        ASSERT_NE(cursor, nullptr);
        EXPECT_EQ(cursor->Int("Point", 0), c.cursorX) << c.label;
        EXPECT_EQ(cursor->Int("Point", 1), c.cursorY) << c.label;
    }
}

// Both diagonals in the flags' colours (blue unless red is asked for) after
// the black frame; the label takes the first diagonal's colour. A box under
// 20 pixels gets its frame alone.
TEST_F(CompressionMarker, DiagonalsAndSmallBoxes) {
    struct Case {
        int flags;
        std::vector<LONG> pens;  // RGB
        LONG brush;
    } cases[] = {
        {MARKER_DIAGONALS, {0x000000, 0x0000FF, 0x0000FF}, 0x0000FF},
        {MARKER_DIAGONALS | MARKER_FIRST_RED, {0x000000, 0xFF0000, 0x0000FF}, 0xFF0000},
        {MARKER_DIAGONALS | MARKER_SECOND_RED, {0x000000, 0x0000FF, 0xFF0000}, 0x0000FF},
        {0, {0x000000}, 0x0000FF},
    };
    // Packs the three colour components as 0xRRGGBB, matching the cases' values.
    const auto rgb = [](const job::Operator& op) {
        const job::Value& v = op.Find("RGBColor")->value;
        return LONG(v.Int(0) << 16 | v.Int(1) << 8 | v.Int(2));
    };
    for (const Case& c : cases) {
        const job::DecodedJob decoded = Draw(0, 0, 100, 100, c.flags, 42);
        ASSERT_TRUE(decoded.Ok()) << Problems(decoded);
        // The pen in force at each painted path.
        std::vector<LONG> pens;
        // -1 stands for no colour set yet.
        LONG pen = -1, brush = -1;
        for (const job::Operator& op : decoded.ops) {
            if (op.name == "SetPenSource" && op.Has("RGBColor")) pen = rgb(op);
            if (op.name == "SetBrushSource" && op.Has("RGBColor")) brush = rgb(op);
            if (op.name == "PaintPath") pens.push_back(pen);
        }
        EXPECT_EQ(pens, c.pens) << c.flags;
        EXPECT_EQ(brush, c.brush) << c.flags;
        EXPECT_EQ(decoded.Count("Text"), 1u);
    }
    // A box 19 pixels wide is under the 20-pixel limit. It gets no label and no line path, only
    // the painted frame.
    const job::DecodedJob small = Draw(0, 0, 19, 300, MARKER_DIAGONALS, 42);
    ASSERT_TRUE(small.Ok()) << Problems(small);
    EXPECT_EQ(small.Count("Text"), 0u);
    EXPECT_EQ(small.Count("LinePath") + small.Count("LineRelPath"), 0u);
    EXPECT_GE(small.Count("PaintPath"), 1u);
}

}  // namespace
}  // namespace tam::test
