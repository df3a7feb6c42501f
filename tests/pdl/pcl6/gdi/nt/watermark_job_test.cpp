// The print-time watermark: TamsheetUI draws the page's watermark at each
// page end on the application's printer DC, bracketed and placed by the
// private escapes, and it lands in the job. The numbers behind the drawing
// (font height, escapement, greys and patterns, a bitmap's drawn size) are
// checked first, then the escapes at the DDI, then whole jobs decoded.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "pcl6/intrface/privescape.h"
#include "print_fixture.h"
#include "ui/ui/watermarkdraw.h"

namespace tam::test {
namespace {

// --- The numbers --------------------------------------------------------------------

TEST(WatermarkNumbers, FontHeightInTenthsOfAPointBySize) {
    const std::pair<int, int> heights[] = {{36, 306}, {44, 422}, {54, 496}, {72, 655}, {88, 827}, {100, 970}, {12, 116}};
    for (auto [size, tenths] : heights) EXPECT_EQ(WatermarkFontHeight(size, 1.0), tenths) << size;
    EXPECT_EQ(WatermarkFontHeight(72, 0.5), 327);
}

TEST(WatermarkNumbers, EscapementInTenthsOfADegreeWithinATurn) {
    const std::pair<int, int> angles[] = {{0, 0}, {45, 450}, {90, 900}, {-45, 3150}, {-90, 2700}, {360, 0}, {-1, 3590}};
    for (auto [angle, escapement] : angles) EXPECT_EQ(WatermarkEscapement(angle), escapement) << angle;
}

TEST(WatermarkNumbers, EachGreyHasItsPatternAndOtherColoursTheMiddleGrey) {
    // The rows as the printer's halftones need them, irregular words and all.
    const struct {
        UINT32 grey;
        UINT16 rows[16];
    } greys[] = {
        {0xC6C6C6, {0xF7F7, 0xFFFF, 0xFFFF, 0x7E7F, 0x7F7F, 0xFFFF, 0xFFFF, 0xE7E7, 0xF7F7, 0xFFFF, 0xFFFF, 0x7E7E,
                    0x7F7F, 0xFFFF, 0xFFFF, 0xE7E7}},
        {0xA1A1A1, {0xE3E3, 0xFFFF, 0xFFFF, 0x3E3E, 0x3E3E, 0xFFFF, 0xFFFF, 0xE3E3, 0xE3E3, 0xFFFF, 0xFFFF, 0x3E3E,
                    0x3E3E, 0xFFFF, 0xFFFF, 0xE3E3}},
        {0x7C7C7C, {0xC3C3, 0xC3C3, 0x3C3C, 0x3C3C, 0x3C3C, 0x3C3C, 0xC3C3, 0xC3C3, 0xC3C3, 0xC3C3, 0x3C3C, 0x3C3C,
                    0x3C3C, 0x3C1C, 0xC3C3, 0xC3C3}},
        {0x575757, {0x1C1C, 0x0000, 0x0000, 0xC1C1, 0xC1C1, 0x0000, 0x0000, 0x1C1C, 0x1C1C, 0x0000, 0x0000, 0xC1C1,
                    0xC1C1, 0x0000, 0x0000, 0x1C1C}},
        {0x323232, {0x0808, 0x0000, 0x0000, 0x8180, 0x8080, 0x0000, 0x0000, 0x1818, 0x0808, 0x0000, 0x0000, 0x8181,
                    0x8080, 0x0000, 0x0000, 0x1818}},
    };
    for (const auto& g : greys) {
        EXPECT_EQ(WatermarkGrey(g.grey), g.grey);
        EXPECT_EQ(std::memcmp(WatermarkPattern(g.grey), g.rows, sizeof(g.rows)), 0) << std::hex << g.grey;
    }
    for (UINT32 other : {0x000000u, 0x123456u, 0xFFFFFFu}) {
        EXPECT_EQ(WatermarkGrey(other), WATERMARK_FALLBACK_GREY);
        EXPECT_EQ(WatermarkPattern(other), WatermarkPattern(0x7C7C7C));
    }
}

TEST(WatermarkNumbers, BitmapDrawnSizeAt96DotsPerInchOnA4At600Dpi) {
    // A4 at 600 dpi has a printable long side of 6816 dots; a 96 x 48
    // bitmap at 100 % is about an inch by half an inch there.
    LONG width = 0, height = 0;
    ASSERT_TRUE(WatermarkBitmapSize(100, 6816, 96, 48, &width, &height));
    EXPECT_EQ(width, 100LL * 6816 * 97 * 254 / 28512000);
    EXPECT_EQ(height, 100LL * 6816 * 49 * 254 / 28512000);
    EXPECT_EQ(width, 588);
    // The product of size, side and width passes 32 bits: computed in 64.
    ASSERT_TRUE(WatermarkBitmapSize(400, 14032, 50000, 10, &width, &height));
    EXPECT_EQ(width, LONG(400LL * 14032 * 50001 * 254 / 28512000));
    // Nothing to draw: a size of 0, a bitmap of no size, or one too large.
    EXPECT_FALSE(WatermarkBitmapSize(0, 6816, 96, 48, &width, &height));
    EXPECT_FALSE(WatermarkBitmapSize(100, 6816, 0, 48, &width, &height));
    EXPECT_FALSE(WatermarkBitmapSize(100, 1, 1, 1, &width, &height));  // rounds to 0
    EXPECT_FALSE(WatermarkBitmapSize(1000, 0x7FFFFFFF, 0x7FFFFFFF, 1, &width, &height));
    EXPECT_EQ(width, 0);
}

TEST(WatermarkNumbers, CopySubstringCopiesOnlyWithinTheString) {
    WCHAR out[8] = u"xxxxxxx";
    EXPECT_EQ(CopySubstring(out, u"abcd", 2, 3), -1);
    EXPECT_EQ(CopySubstring(out, u"abcd", -1, 2), -1);
    EXPECT_EQ(std::u16string(out), u"xxxxxxx");
    EXPECT_EQ(CopySubstring(out, u"abcd", 1, 2), 1);
    EXPECT_EQ(std::u16string(out), u"bcxxxxx");  // no terminator written
    EXPECT_EQ(CopySubstring(nullptr, u"abcd", 0, 1), 0);
    EXPECT_EQ(CopySubstring(out, nullptr, 0, 1), 0);
}

// --- On the printer DC ---------------------------------------------------------------

class Watermarks : public PrintTest {
protected:
    // The settings of a text watermark as the watermark page leaves them.
    UiDevmode WithText(int grey = 2, int size = 72, int angle = -45) const {
        UiDevmode settings = Settings();
        WatermarkRecord& w = settings.priv.WatermarkData;
        w.type = 1;
        lstrcpynW(w.text, u"DRAFT", 65);
        lstrcpynW(w.faceName, u"Arial", 32);
        w.fontSize = INT16(size);
        w.angle = INT16(angle);
        w.position = 5;
        w.grey = INT16(grey);
        return settings;
    }

    // A bitmap watermark of a 24-bit 8 x 4 bitmap file written on the machine.
    UiDevmode WithBitmap() const {
        const std::u16string path = u"C:\\Users\\Public\\stamp.bmp";
        std::filesystem::create_directories(HostPath(path).parent_path());
        std::ofstream file(HostPath(path), std::ios::binary);
        const DWORD stride = 8 * 3, imageSize = stride * 4;
        BITMAPFILEHEADER fileHeader{0x4D42, DWORD(14 + 40 + imageSize), 0, 0, 14 + 40};
        BITMAPINFOHEADER info{40, 8, 4, 1, 24, BI_RGB, imageSize, 2835, 2835, 0, 0};
        file.write(reinterpret_cast<const char*>(&fileHeader), 14);
        file.write(reinterpret_cast<const char*>(&info), 40);
        const std::vector<char> pixels(imageSize, char(0x40));
        file.write(pixels.data(), pixels.size());
        file.close();
        UiDevmode settings = Settings();
        WatermarkRecord& w = settings.priv.WatermarkData;
        w.type = 2;
        lstrcpynW(w.bitmapPath, path.c_str(), 260);
        return settings;
    }

    static std::vector<std::string> DdiCalls(const std::vector<std::string>& wanted) {
        std::vector<std::string> calls;
        for (const w32::DdiCall& call : w32::DdiCallLog()) {
            if (std::find(wanted.begin(), wanted.end(), call.function) == wanted.end()) continue;
            char code[16] = "";
            if (call.function == "DrvEscape") std::snprintf(code, sizeof(code), " %lX", (unsigned long)call.argument);
            calls.push_back(call.function + code);
        }
        return calls;
    }
    static int CountCalls(const std::string& name) {
        int count = 0;
        for (const auto& call : DdiCalls({"DrvEscape", "DrvFillPath", "DrvStretchBlt", "DrvBitBlt"}))
            count += call == name;
        return count;
    }

    // Per page of a decoded job: the fills painted with a raster pattern
    // whose rows are `grey`'s watermark pattern, and with any other pattern.
    struct PatternFills {
        int grey = 0;
        int other = 0;
        std::vector<std::pair<int64_t, int64_t>> origins;  // the page origin in force at each grey fill
    };
    static std::vector<PatternFills> Fills(const job::DecodedJob& decoded, UINT32 grey) {
        const UINT16* rows = WatermarkPattern(grey);
        std::map<size_t, const job::Raster*> rasterAt;
        for (const job::Raster& raster : decoded.rasters)
            if (raster.pattern) rasterAt[raster.beginOp] = &raster;
        std::map<int64_t, bool> isGrey;
        std::vector<PatternFills> pages;
        for (const auto& [first, last] : decoded.Pages()) {
            PatternFills page;
            std::optional<int64_t> brush;
            std::pair<int64_t, int64_t> origin{0, 0};
            for (size_t i = first; i <= last; ++i) {
                const job::Operator& op = decoded.ops[i];
                if (auto found = rasterAt.find(i); found != rasterAt.end()) {
                    const job::Raster& r = *found->second;
                    bool same = r.width == 16 && r.height == 16 && r.RowsHeld() == 16;
                    for (size_t y = 0; same && y < 16; ++y) {
                        const auto row = r.Row(y);
                        same = row.size() >= 2 && row[0] == BYTE(rows[y] >> 8) && row[1] == BYTE(rows[y]);
                    }
                    isGrey[r.patternId] = same;
                }
                if (op.name == "SetPageOrigin")
                    origin = {op.Int("PageOrigin", 0).value_or(-1), op.Int("PageOrigin", 1).value_or(-1)};
                if (op.name == "SetBrushSource")
                    brush = op.Has("PatternSelectID") ? op.Int("PatternSelectID") : std::nullopt;
                if (op.name == "PaintPath" && brush) {
                    if (isGrey[*brush]) {
                        ++page.grey;
                        page.origins.push_back(origin);
                    } else {
                        ++page.other;
                    }
                }
            }
            pages.push_back(page);
        }
        return pages;
    }
    static std::vector<int> GreyFills(const std::vector<PatternFills>& pages) {
        std::vector<int> counts;
        for (const auto& page : pages) counts.push_back(page.grey);
        return counts;
    }
};

TEST_F(Watermarks, EachPageEndAsksDrawsBetweenTheBracketsAndPlacesTheCopyTwice) {
    w32::ClearDdiCallLog();
    Print(WithText(), 1);
    // A text copy: the cell before the text, the text filled twice (outline
    // text), the cell before the frame, no frame.
    const std::vector<std::string> expected = {
        "DrvEscape 1772", "DrvEscape 5001", "DrvEscape 500C", "DrvEscape 5002", "DrvEscape 5003",
        "DrvFillPath",    "DrvFillPath",    "DrvEscape 5003", "DrvEscape 5004"};
    EXPECT_EQ(DdiCalls({"DrvEscape", "DrvFillPath"}), expected);
}

TEST_F(Watermarks, TheFontHasTheWatermarksHeightAndEscapement) {
    HDC dc = Create(Settings());
    ASSERT_NE(dc, nullptr);
    HFONT font = CreatePrintWatermarkFont(dc, u"Arial", WatermarkFontHeight(72, 1.0), 0, 1, WatermarkEscapement(-45),
                                          TRUE);
    ASSERT_NE(font, nullptr);
    LOGFONTW made{};
    ASSERT_EQ(GetObjectW(font, sizeof(made), &made), int(sizeof(made)));
    // 65.5 points at 600 dots per inch.
    EXPECT_EQ(made.lfHeight, -546);
    EXPECT_EQ(made.lfEscapement, 3150);
    EXPECT_EQ(made.lfOrientation, 3150);
    EXPECT_EQ(made.lfWeight, FW_BOLD);
    EXPECT_FALSE(made.lfItalic);
    EXPECT_EQ(made.lfOutPrecision, OUT_TT_ONLY_PRECIS);
    EXPECT_EQ(std::u16string(made.lfFaceName), u"Arial");
    DeleteObject(font);
}

TEST_F(Watermarks, ATextWatermarkIsOnEveryPageInItsGrey) {
    for (auto [level, grey] : {std::pair<int, UINT32>{2, 0x7C7C7C}, {0, 0xC6C6C6}, {4, 0x323232}}) {
        const Printed printed = Print(WithText(level), 3);
        const auto pages = Fills(Decode(printed.jobId), grey);
        EXPECT_EQ(GreyFills(pages), (std::vector<int>{2, 2, 2})) << level;
        for (const auto& page : pages) EXPECT_EQ(page.other, 0) << level;
    }
}

TEST_F(Watermarks, AFirstPageOnlyWatermarkIsOnTheFirstSheetOnly) {
    UiDevmode settings = WithText();
    settings.priv.FirstPageOnly = 1;
    const Printed printed = Print(settings, 3);
    EXPECT_EQ(GreyFills(Fills(Decode(printed.jobId), 0x7C7C7C)), (std::vector<int>{2, 0, 0}));
}

TEST_F(Watermarks, UnderNupEachPageHasItsWatermarkInItsCell) {
    UiDevmode settings = WithText();
    settings.priv.MultipleUp = 2;
    const Printed printed = Print(settings, 4);
    const auto sheets = Fills(Decode(printed.jobId), 0x7C7C7C);
    ASSERT_EQ(sheets.size(), 2u);
    for (const auto& sheet : sheets) {
        EXPECT_EQ(sheet.grey, 4);
        ASSERT_EQ(sheet.origins.size(), 4u);
        // Each page's two fills in its own cell: the origins of the two pages differ.
        EXPECT_EQ(sheet.origins[0], sheet.origins[1]);
        EXPECT_EQ(sheet.origins[2], sheet.origins[3]);
        EXPECT_NE(sheet.origins[0], sheet.origins[2]);
    }
}

TEST_F(Watermarks, WithoutAWatermarkNothingIsDrawn) {
    w32::ClearDdiCallLog();
    const Printed printed = Print(Settings(), 2);
    const job::DecodedJob decoded = Decode(printed.jobId);
    EXPECT_TRUE(decoded.Find("BeginRastPattern").empty());
    EXPECT_EQ(CountCalls("DrvEscape 5002"), 0);
}

TEST_F(Watermarks, ABitmapWatermarkIsOnEveryPageAtItsDrawnSize) {
    const Printed printed = Print(WithBitmap(), 2);
    const job::DecodedJob decoded = Decode(printed.jobId);
    LONG width = 0, height = 0;
    ASSERT_TRUE(WatermarkBitmapSize(100, 6816, 8, 4, &width, &height));
    int images = 0;
    for (const auto& [first, last] : decoded.Pages()) {
        int onPage = 0;
        for (size_t i = first; i <= last; ++i) {
            const job::Operator& op = decoded.ops[i];
            if (op.name != "BeginImage") continue;
            ++onPage;
            EXPECT_EQ(op.Int("DestinationSize", 0), width);
            EXPECT_EQ(op.Int("DestinationSize", 1), height);
        }
        EXPECT_EQ(onPage, 1);
        ++images;
    }
    EXPECT_EQ(images, 2);
}

TEST_F(Watermarks, ABookletSendsEachPagesWatermarkBehindItWithThePagesOwnTransform) {
    HDC dc = Create(WithText());
    ASSERT_NE(dc, nullptr);
    // The user interface sets no booklet yet: the rendering settings are set here.
    PdevOf(dc)->Devmode.priv.BookletOn = 1;
    const Printed printed = PrintPages(dc, 4);
    ASSERT_EQ(printed.endDoc, 1);
    const job::DecodedJob decoded = Decode(printed.jobId);
    const std::vector<Sheet> sides = Sheets(decoded);
    const auto fills = Fills(decoded, 0x7C7C7C);
    ASSERT_EQ(sides.size(), 2u);  // one sheet: pages 4 and 1 in front, 2 and 3 behind
    for (size_t side = 0; side < sides.size(); ++side) {
        const auto& placements = sides[side].placements;
        ASSERT_EQ(placements.size(), 4u) << side;
        for (size_t page = 0; page < 4; page += 2) {
            // The page, then its watermark with the page's origin, turn and scale.
            EXPECT_EQ(placements[page + 1].originX, placements[page].originX);
            EXPECT_EQ(placements[page + 1].originY, placements[page].originY);
            EXPECT_EQ(placements[page + 1].angle, placements[page].angle);
            EXPECT_EQ(placements[page + 1].scaleX, placements[page].scaleX);
            EXPECT_EQ(placements[page + 1].scaleY, placements[page].scaleY);
        }
        EXPECT_NE(placements[0].originX * 100000 + placements[0].originY,
                  placements[2].originX * 100000 + placements[2].originY);
        ASSERT_EQ(fills[side].grey, 4);
        EXPECT_EQ(fills[side].origins[0], (std::pair<int64_t, int64_t>{placements[1].originX, placements[1].originY}));
        EXPECT_EQ(fills[side].origins[2], (std::pair<int64_t, int64_t>{placements[3].originX, placements[3].originY}));
    }
}

// Blocks the conversion never makes (tiles, frames), drawn by hand on a page.
class HandMadeBlocks : public Watermarks {
protected:
    // Draws `block` on the first page of a document and counts the cell
    // escapes and fills it made.
    void DrawOnAPage(const RendWatermarkBlock& block) {
        dc_ = Create(Settings());
        ASSERT_GT(StartDocument(dc_), 0u);
        ASSERT_GT(StartPage(dc_), 0);
        page_ = RECT{0, 0, GetDeviceCaps(dc_, HORZRES), GetDeviceCaps(dc_, VERTRES)};
        w32::ClearDdiCallLog();
        ExtEscape(dc_, ESCAPE_BEGIN_UI_DRAWING, 0, nullptr, 0, nullptr);
        EXPECT_TRUE(DrawWatermarkBlock(dc_, &page_, &block, 1, 1.0, page_.right, page_.bottom));
        ExtEscape(dc_, ESCAPE_END_UI_DRAWING, 0, nullptr, 0, nullptr);
        cells_ = CountCalls("DrvEscape 5003");
        fills_ = CountCalls("DrvFillPath");
        EXPECT_GT(EndPage(dc_), 0);
        EXPECT_GT(EndDoc(dc_), 0);
    }
    static RendWatermarkBlock Text() {
        RendWatermarkBlock block{};
        block.WatermarkOn = 1;
        lstrcpynW(block.Text, u"COPY", 262);
        lstrcpynW(block.FaceName, u"Arial", 32);
        block.FontSize = 72;
        block.Color = 0x7C7C7C;
        block.PositionMode = 5;
        return block;
    }

    HDC dc_ = nullptr;
    RECT page_{};
    int cells_ = 0;
    int fills_ = 0;
};

TEST_F(HandMadeBlocks, ASingleFramedCopyIsPlacedBeforeItsTextAndBeforeItsFrame) {
    RendWatermarkBlock block = Text();
    block.Frame = 2;
    DrawOnAPage(block);
    EXPECT_EQ(cells_, 2);
    EXPECT_EQ(fills_, 2);  // the text, then the ring between the two squares
}

TEST_F(HandMadeBlocks, ATiledTextPlacesEachCopyTwice) {
    RendWatermarkBlock block = Text();
    block.Tile = 1;
    block.Frame = 1;
    DrawOnAPage(block);
    EXPECT_GE(cells_, 4);
    EXPECT_EQ(cells_ % 2, 0);
    // A text and a frame per copy; a copy wholly off the page reaches no fill.
    EXPECT_GT(fills_, 0);
    EXPECT_LE(fills_, cells_);
}

TEST_F(HandMadeBlocks, AnUntiledBitmapIsPlacedByNoCellAndATiledOneByOnePerTile) {
    UiDevmode settings = WithBitmap();
    RendWatermarkBlock block{};
    block.WatermarkOn = 1;
    block.IsBitmap = 1;
    block.FontSize = 100;
    lstrcpynW(block.Text, settings.priv.WatermarkData.bitmapPath, 262);
    block.PositionMode = 5;
    DrawOnAPage(block);
    EXPECT_EQ(cells_, 0);
    EXPECT_EQ(CountCalls("DrvStretchBlt") + CountCalls("DrvBitBlt"), 1);

    block.Tile = 1;
    DrawOnAPage(block);
    LONG width = 0, height = 0;
    ASSERT_TRUE(WatermarkBitmapSize(100, std::max(page_.right, page_.bottom), 8, 4, &width, &height));
    EXPECT_EQ(cells_, (page_.right / width + 1) * (page_.bottom / height + 1));
}

// A tiled bitmap covers the page: each tile lands at its own cell, the
// column times the drawn width and the row times the drawn height from the
// printable area's corner, whether the rendering DLL moves the page origin
// to each cell (the N-up flag of the job and of the block) or the drawing
// puts the tile there itself.
class BitmapTiles : public HandMadeBlocks, public testing::WithParamInterface<bool> {};

TEST_P(BitmapTiles, EachTileLandsAtItsCell) {
    const bool cellsPlaced = GetParam();
    const UiDevmode settings = WithBitmap();
    RendWatermarkBlock block{};
    block.WatermarkOn = 1;
    block.IsBitmap = 1;
    block.FontSize = 100;
    block.Tile = 1;
    block.NupOn = cellsPlaced ? 1 : 0;
    lstrcpynW(block.Text, settings.priv.WatermarkData.bitmapPath, 262);
    dc_ = Create(Settings());
    ASSERT_NE(dc_, nullptr);
    PdevOf(dc_)->Devmode.priv.Watermark.NupOn = block.NupOn;
    const DWORD jobId = StartDocument(dc_);
    ASSERT_NE(jobId, 0u);
    ASSERT_GT(StartPage(dc_), 0);
    page_ = RECT{0, 0, GetDeviceCaps(dc_, HORZRES), GetDeviceCaps(dc_, VERTRES)};
    ExtEscape(dc_, ESCAPE_BEGIN_UI_DRAWING, 0, nullptr, 0, nullptr);
    EXPECT_TRUE(DrawWatermarkBlock(dc_, &page_, &block, 1, 1.0, page_.right, page_.bottom));
    ExtEscape(dc_, ESCAPE_END_UI_DRAWING, 0, nullptr, 0, nullptr);
    ASSERT_GT(EndPage(dc_), 0);
    ASSERT_GT(EndDoc(dc_), 0);

    LONG width = 0, height = 0;
    ASSERT_TRUE(WatermarkBitmapSize(100, std::max(page_.right, page_.bottom), 8, 4, &width, &height));
    const job::DecodedJob decoded = Decode(jobId);
    std::pair<int64_t, int64_t> origin{0, 0}, cursor{0, 0};
    std::set<std::pair<int64_t, int64_t>> tiles;
    size_t images = 0;
    for (const job::Operator& op : decoded.ops) {
        if (op.name == "SetPageOrigin")
            origin = {op.Int("PageOrigin", 0).value_or(-1), op.Int("PageOrigin", 1).value_or(-1)};
        if (op.name == "SetCursor") cursor = {op.Int("Point", 0).value_or(-1), op.Int("Point", 1).value_or(-1)};
        if (op.name != "BeginImage") continue;
        ++images;
        const int64_t x = origin.first + cursor.first - 96, y = origin.second + cursor.second - 96;
        EXPECT_TRUE(x >= 0 && y >= 0 && x % width == 0 && y % height == 0) << x << ", " << y;
        tiles.insert({x, y});
    }
    // Every tile at a place of its own, the first ones side by side.
    EXPECT_EQ(tiles.size(), images);
    EXPECT_GE(images, size_t(page_.right / width) * size_t(page_.bottom / height));
    for (const auto& corner : {std::pair<int64_t, int64_t>{0, 0}, {width, 0}, {0, height}, {width, height}})
        EXPECT_TRUE(tiles.count(corner)) << corner.first << ", " << corner.second;
}
INSTANTIATE_TEST_SUITE_P(All, BitmapTiles, testing::Bool(), [](const auto& info) {
    return std::string(info.param ? "CellsPlacedByTheRenderingDll" : "TilesPlacedByTheDrawing");
});

TEST_F(HandMadeBlocks, ABitmapThatDoesNotLoadDrawsNothing) {
    RendWatermarkBlock block{};
    block.WatermarkOn = 1;
    block.IsBitmap = 1;
    block.FontSize = 100;
    lstrcpynW(block.Text, u"C:\\missing.bmp", 262);
    dc_ = Create(Settings());
    ASSERT_GT(StartDocument(dc_), 0u);
    ASSERT_GT(StartPage(dc_), 0);
    const RECT page{0, 0, 4768, 6816};
    w32::ClearDdiCallLog();
    EXPECT_FALSE(DrawWatermarkBlock(dc_, &page, &block, 1, 1.0, page.right, page.bottom));
    EXPECT_EQ(CountCalls("DrvStretchBlt") + CountCalls("DrvBitBlt"), 0);
    EXPECT_EQ(AbortDoc(dc_), 1);
}

TEST_F(HandMadeBlocks, AnUnterminatedTextAndAnUnknownGreyAreDrawnSafely) {
    RendWatermarkBlock block = Text();
    for (WCHAR& c : block.Text) c = u'W';       // no terminator anywhere in the field
    for (WCHAR& c : block.FaceName) c = u'Z';
    block.Color = 0x123456;
    block.Tile = 1;                            // a text too long for a tile is shortened
    DrawOnAPage(block);
    EXPECT_GE(cells_, 2);
    EXPECT_GT(fills_, 0);
    EXPECT_LE(fills_, cells_ / 2);
}

}  // namespace
}  // namespace tam::test
