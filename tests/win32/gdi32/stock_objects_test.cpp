// Stock objects: their types, their records, and that deleting them does
// nothing.
#include <gtest/gtest.h>
#include <windows.h>

#include "support/case_names.h"
#include "support/machine_fixture.h"

using tam::test::MachineTest;

namespace {

// Holds a GetStockObject index and the object type it must report.
struct StockCase {
    int index;
    DWORD type;
};
void PrintTo(const StockCase& c, std::ostream* os) { *os << "index " << c.index; }

// Each index is listed with the OBJ_* type that GetObjectType must return; DC_BRUSH and DC_PEN are
// included among the brushes and pens.
const StockCase kStock[] = {
    {WHITE_BRUSH, OBJ_BRUSH},      {LTGRAY_BRUSH, OBJ_BRUSH},     {GRAY_BRUSH, OBJ_BRUSH},
    {DKGRAY_BRUSH, OBJ_BRUSH},     {BLACK_BRUSH, OBJ_BRUSH},      {NULL_BRUSH, OBJ_BRUSH},
    {WHITE_PEN, OBJ_PEN},          {BLACK_PEN, OBJ_PEN},          {NULL_PEN, OBJ_PEN},
    {OEM_FIXED_FONT, OBJ_FONT},    {ANSI_FIXED_FONT, OBJ_FONT},   {ANSI_VAR_FONT, OBJ_FONT},
    {SYSTEM_FONT, OBJ_FONT},       {DEVICE_DEFAULT_FONT, OBJ_FONT}, {DEFAULT_PALETTE, OBJ_PAL},
    {SYSTEM_FIXED_FONT, OBJ_FONT}, {DEFAULT_GUI_FONT, OBJ_FONT},  {DC_BRUSH, OBJ_BRUSH},
    {DC_PEN, OBJ_PEN},
};

class StockObject : public MachineTest, public testing::WithParamInterface<StockCase> {};

TEST_P(StockObject, HasItsTypeAndOutlivesDeleteObject) {
    const StockCase& c = GetParam();
    HGDIOBJ object = GetStockObject(c.index);
    ASSERT_NE(object, nullptr);
    // Repeated calls return the same handle rather than a new object.
    EXPECT_EQ(GetStockObject(c.index), object);  // the same object each time
    EXPECT_EQ(GetObjectType(object), c.type);
    // DeleteObject reports success on a stock object, yet the checks after it show the object
    // still has its type and its record.
    EXPECT_TRUE(DeleteObject(object));
    EXPECT_EQ(GetObjectType(object), c.type);
    // With a null buffer, GetObjectW returns the size of the object's record, so a positive value
    // shows the object is still readable.
    EXPECT_GT(GetObjectW(object, 0, nullptr), 0);
}

INSTANTIATE_TEST_SUITE_P(All, StockObject, testing::ValuesIn(kStock),
                         [](const auto& info) { return std::to_string(info.param.index); });

class StockObjects : public MachineTest {};

TEST_F(StockObjects, RecordsAreTheDocumentedOnes) {
    LOGBRUSH brush{};
    ASSERT_EQ(GetObjectW(GetStockObject(LTGRAY_BRUSH), sizeof(brush), &brush), int(sizeof(LOGBRUSH)));
    EXPECT_EQ(brush.lbStyle, UINT(BS_SOLID));
    EXPECT_EQ(brush.lbColor, RGB(192, 192, 192));
    ASSERT_EQ(GetObjectW(GetStockObject(NULL_BRUSH), sizeof(brush), &brush), int(sizeof(LOGBRUSH)));
    EXPECT_EQ(brush.lbStyle, UINT(BS_NULL));
    LOGPEN pen{};
    ASSERT_EQ(GetObjectW(GetStockObject(NULL_PEN), sizeof(pen), &pen), int(sizeof(LOGPEN)));
    EXPECT_EQ(pen.lopnStyle, UINT(PS_NULL));
    ASSERT_EQ(GetObjectW(GetStockObject(WHITE_PEN), sizeof(pen), &pen), int(sizeof(LOGPEN)));
    EXPECT_EQ(pen.lopnColor, RGB(255, 255, 255));
    // The default palette holds the 20 static colours: black first, white last.
    HPALETTE palette = static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE));
    // With a null array, GetPaletteEntries returns the number of entries.
    EXPECT_EQ(GetPaletteEntries(palette, 0, 0, nullptr), 20u);
    PALETTEENTRY ends[2];
    ASSERT_EQ(GetPaletteEntries(palette, 0, 1, &ends[0]), 1u);
    // Five entries are asked for from index 19, but only one exists there, so the count returned
    // is clipped to 1.
    ASSERT_EQ(GetPaletteEntries(palette, 19, 5, &ends[1]), 1u);
    EXPECT_EQ(RGB(ends[0].peRed, ends[0].peGreen, ends[0].peBlue), RGB(0, 0, 0));
    EXPECT_EQ(RGB(ends[1].peRed, ends[1].peGreen, ends[1].peBlue), RGB(255, 255, 255));
}

TEST_F(StockObjects, IndicesWithoutAnObjectGiveNull) {
    // Index 9 falls between NULL_PEN (8) and OEM_FIXED_FONT (10) and names no object; STOCK_LAST +
    // 1 is just past the table.
    for (int index : {-1, 9, STOCK_LAST + 1, 1000}) {
        SetLastError(0xdeadbeef);
        EXPECT_EQ(GetStockObject(index), nullptr) << index;
        EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER)) << index;
    }
}

TEST_F(StockObjects, DcBrushAndPenColoursAnswerThePreviousOne) {
    // A memory DC starts with a white DC brush colour and a black DC pen colour.
    HDC dc = CreateCompatibleDC(nullptr);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(GetDCBrushColor(dc), RGB(255, 255, 255));
    EXPECT_EQ(GetDCPenColor(dc), RGB(0, 0, 0));
    // Each setter returns the colour it replaces.
    EXPECT_EQ(SetDCBrushColor(dc, RGB(1, 2, 3)), RGB(255, 255, 255));
    EXPECT_EQ(SetDCPenColor(dc, RGB(4, 5, 6)), RGB(0, 0, 0));
    EXPECT_EQ(GetDCBrushColor(dc), RGB(1, 2, 3));
    EXPECT_EQ(GetDCPenColor(dc), RGB(4, 5, 6));
    EXPECT_TRUE(DeleteDC(dc));
    SetLastError(0xdeadbeef);
    // After DeleteDC the handle is stale, so the setter returns CLR_INVALID and sets
    // ERROR_INVALID_HANDLE.
    EXPECT_EQ(SetDCBrushColor(dc, 0), CLR_INVALID);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
}

}  // namespace
