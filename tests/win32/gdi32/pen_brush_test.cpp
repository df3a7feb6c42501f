// Pens and brushes: ExtCreatePen's documented restrictions, and brushes
// that keep their own copy of the pattern they were made from.
#include <gtest/gtest.h>
#include <windows.h>

#include "support/case_names.h"
#include "support/machine_fixture.h"

using tam::test::MachineTest;

namespace {

// The two style entries handed to every case that passes any; the case asking for 17 entries
// points at this same array and expects refusal.
constexpr DWORD kStyle[2] = {3, 1};

// One ExtCreatePen call: style, width and the brush style go in as given, styleCount and styles as
// its last two arguments, and accepted says whether a pen of type OBJ_EXTPEN comes back or null
// with ERROR_INVALID_PARAMETER.
struct ExtPenCase {
    const char* name;
    DWORD style;
    DWORD width;
    UINT brushStyle;
    DWORD styleCount;
    const DWORD* styles;
    bool accepted;
};
// GoogleTest prints a failing parameter with this, showing the case name rather than the raw
// fields.
void PrintTo(const ExtPenCase& c, std::ostream* os) { *os << tam::test::CaseName(c.name); }

// Cosmetic pens pass only at width 1 with a solid brush; PS_ALTERNATE passes for cosmetic pens but
// not geometric, PS_INSIDEFRAME the reverse. PS_USERSTYLE with 2 entries passes, with 0 or 17 it
// fails, and entries without PS_USERSTYLE fail. Unknown bits in the style, end cap, join or type
// fail.
const ExtPenCase kExtPens[] = {
    {"CosmeticSolid", PS_COSMETIC | PS_SOLID, 1, BS_SOLID, 0, nullptr, true},
    {"CosmeticAlternate", PS_COSMETIC | PS_ALTERNATE, 1, BS_SOLID, 0, nullptr, true},
    {"CosmeticUserStyle", PS_COSMETIC | PS_USERSTYLE, 1, BS_SOLID, 2, kStyle, true},
    {"CosmeticWide", PS_COSMETIC | PS_SOLID, 2, BS_SOLID, 0, nullptr, false},
    {"CosmeticHatched", PS_COSMETIC | PS_SOLID, 1, BS_HATCHED, 0, nullptr, false},
    {"CosmeticInsideFrame", PS_COSMETIC | PS_INSIDEFRAME, 1, BS_SOLID, 0, nullptr, false},
    {"GeometricWide", PS_GEOMETRIC | PS_DASH | PS_ENDCAP_SQUARE | PS_JOIN_BEVEL, 7, BS_SOLID, 0, nullptr, true},
    {"GeometricHatched", PS_GEOMETRIC | PS_SOLID, 4, BS_HATCHED, 0, nullptr, true},
    {"GeometricInsideFrame", PS_GEOMETRIC | PS_INSIDEFRAME, 4, BS_SOLID, 0, nullptr, true},
    {"GeometricAlternate", PS_GEOMETRIC | PS_ALTERNATE, 4, BS_SOLID, 0, nullptr, false},
    {"UserStyleWithoutEntries", PS_GEOMETRIC | PS_USERSTYLE, 4, BS_SOLID, 0, nullptr, false},
    {"UserStyleWithSeventeen", PS_GEOMETRIC | PS_USERSTYLE, 4, BS_SOLID, 17, kStyle, false},
    {"EntriesWithoutUserStyle", PS_GEOMETRIC | PS_SOLID, 4, BS_SOLID, 2, kStyle, false},
    {"UnknownStyle", PS_GEOMETRIC | 9, 4, BS_SOLID, 0, nullptr, false},
    {"UnknownEndCap", PS_GEOMETRIC | 0x300, 4, BS_SOLID, 0, nullptr, false},
    {"UnknownJoin", PS_GEOMETRIC | 0x3000, 4, BS_SOLID, 0, nullptr, false},
    {"UnknownType", 0x20000, 4, BS_SOLID, 0, nullptr, false},
};

// Each row of kExtPens runs as its own test on a fresh MachineTest.
class ExtCreatePenRules : public MachineTest, public testing::WithParamInterface<ExtPenCase> {};

TEST_P(ExtCreatePenRules, AcceptOrRefuseWithInvalidParameter) {
    const ExtPenCase& c = GetParam();
    // HS_CROSS counts only for the BS_HATCHED cases.
    const LOGBRUSH brush{c.brushStyle, RGB(1, 2, 3), HS_CROSS};
    // The sentinel shows whether the refusal set an error at all.
    SetLastError(0xdeadbeef);
    HPEN pen = ExtCreatePen(c.style, c.width, &brush, c.styleCount, c.styles);
    if (c.accepted) {
        ASSERT_NE(pen, nullptr) << GetLastError();
        EXPECT_EQ(GetObjectType(pen), DWORD(OBJ_EXTPEN));
        EXPECT_TRUE(DeleteObject(pen));
    } else {
        EXPECT_EQ(pen, nullptr);
        EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    }
}

// Test names come from the table's name field.
INSTANTIATE_TEST_SUITE_P(All, ExtCreatePenRules, testing::ValuesIn(kExtPens),
                         [](const auto& info) { return std::string(info.param.name); });

class PensAndBrushes : public MachineTest {};

TEST_F(PensAndBrushes, BadArgumentsAreRefused) {
    // Each captureless lambda below converts to this function pointer, and casting its handle to
    // HGDIOBJ lets pens and brushes share one signature.
    auto check = [](HGDIOBJ (*make)(), DWORD error, const char* what) {
        SetLastError(0xdeadbeef);
        EXPECT_EQ(make(), nullptr) << what;
        EXPECT_EQ(GetLastError(), error) << what;
    };
    // CreatePen refuses PS_ALTERNATE although ExtCreatePen takes it for a cosmetic pen.
    check([] { return HGDIOBJ(CreatePen(PS_ALTERNATE, 1, 0)); }, ERROR_INVALID_PARAMETER, "CreatePen");
    check([] { return HGDIOBJ(CreatePenIndirect(nullptr)); }, ERROR_INVALID_PARAMETER, "CreatePenIndirect");
    check([] { return HGDIOBJ(ExtCreatePen(PS_COSMETIC, 1, nullptr, 0, nullptr)); }, ERROR_INVALID_PARAMETER,
          "ExtCreatePen");
    check([] { return HGDIOBJ(CreateHatchBrush(HS_DIAGCROSS + 1, 0)); }, ERROR_INVALID_PARAMETER, "CreateHatchBrush");
    check([] { return HGDIOBJ(CreateBrushIndirect(nullptr)); }, ERROR_INVALID_PARAMETER, "CreateBrushIndirect");
    // A null bitmap is an invalid handle, not an invalid parameter.
    check([] { return HGDIOBJ(CreatePatternBrush(nullptr)); }, ERROR_INVALID_HANDLE, "CreatePatternBrush");
}

// A pattern brush outlives its bitmap: filling with it after the bitmap is
// deleted paints the bitmap's pixels, repeated from the brush origin.
TEST_F(PensAndBrushes, PatternBrushKeepsACopyOfItsBitmap) {
    // 2x2 monochrome, one 16-bit word a row: row 0 holds bits 0 1, row 1 bits 1 0.
    const BYTE rows[4] = {0x40, 0x00, 0x80, 0x00};
    // Each row is padded to a 16-bit word, hence the zero bytes after 0x40 and 0x80.
    HBITMAP pattern = CreateBitmap(2, 2, 1, 1, rows);
    ASSERT_NE(pattern, nullptr);
    HBRUSH brush = CreatePatternBrush(pattern);
    ASSERT_NE(brush, nullptr);
    LOGBRUSH record{};
    // For a brush, GetObjectW fills a LOGBRUSH and returns the bytes written.
    ASSERT_EQ(GetObjectW(brush, sizeof(record), &record), int(sizeof(record)));
    EXPECT_EQ(record.lbStyle, UINT(BS_PATTERN));
    // The bitmap goes before any drawing, so the fill below can only use the brush's copy.
    ASSERT_TRUE(DeleteObject(pattern));

    BITMAPINFO info{};
    // A height of -2 makes the DIB top-down, so bits starts at the top-left pixel; 4 pixels wide
    // repeats the 2-pixel pattern twice across each row.
    info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), 4, -2, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    // A DIB section lets the test read the painted pixels straight through bits.
    HBITMAP target = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC dc = CreateCompatibleDC(nullptr);
    SelectObject(dc, target);
    // A monochrome pattern paints 0 bits in the text colour and 1 bits in the background colour.
    SetTextColor(dc, RGB(255, 0, 0));
    SetBkColor(dc, RGB(0, 0, 255));
    // The old brush is kept so the pattern brush can be deselected before it is deleted at the
    // end.
    HGDIOBJ before = SelectObject(dc, brush);
    // PATCOPY paints the brush into the 4x2 area, with the pattern starting at (0, 0).
    ASSERT_TRUE(PatBlt(dc, 0, 0, 4, 2, PATCOPY));
    SelectObject(dc, before);
    const DWORD* pixels = static_cast<const DWORD*>(bits);
    // A 32-bit DIB pixel reads as 0x00RRGGBB, so red is 0xFF0000 here while its COLORREF is
    // 0x0000FF.
    const DWORD red = 0xFF0000, blue = 0x0000FF;
    // Row 0 repeats bits 0 1 as red, blue, red, blue; row 1 repeats bits 1 0 as blue, red, blue,
    // red.
    const DWORD expected[8] = {red, blue, red, blue, blue, red, blue, red};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(pixels[i], expected[i]) << "pixel " << i;
    DeleteDC(dc);
    DeleteObject(target);
    DeleteObject(brush);
}

}  // namespace
