// EngCreatePalette and EngDeletePalette.
#include <gtest/gtest.h>
#include <windows.h>
#include <winddi.h>

#include <ostream>
#include <vector>

#include "support/case_names.h"
#include "win32k/engobj.h"

namespace {

// Each case gives the palette's mode, its entry count and whether the colour array is passed, then
// what its engine record should hold afterwards: the colour entries and the red, green and blue
// masks.
struct PaletteCase {
    ULONG mode;
    ULONG count;
    bool withColors;
    std::vector<ULONG> colors;  // what the palette holds
    FLONG masks[3];
};

// The colour array passed when a case asks for colours; the indexed case with four entries copies
// all four.
const ULONG kColors[] = {0x000000, 0xFFFFFF, 0x0000FF, 0x00FF00};

// Every case is created with the same three masks, but only the PAL_BITFIELDS case expects to keep
// them; the other modes record zeros. An indexed palette of three with no array holds three zero
// entries.
const PaletteCase kPalettes[] = {
    {PAL_INDEXED, 4, true, {0x000000, 0xFFFFFF, 0x0000FF, 0x00FF00}, {0, 0, 0}},
    // Entries without a colour array are black, to be filled later.
    {PAL_INDEXED, 3, false, {0, 0, 0}, {0, 0, 0}},
    {PAL_BITFIELDS, 0, false, {}, {0xF800, 0x07E0, 0x001F}},
    {PAL_RGB, 0, false, {}, {0, 0, 0}},
    {PAL_BGR, 0, false, {}, {0, 0, 0}},
    {PAL_CMYK, 0, false, {}, {0, 0, 0}},
};

void PrintTo(const PaletteCase& c, std::ostream* os) {
    *os << "mode " << c.mode << ", " << c.count << (c.withColors ? " colours" : " entries");
}

class EnginePalettes : public testing::TestWithParam<PaletteCase> {};

TEST_P(EnginePalettes, HoldWhatTheirModeTakes) {
    const PaletteCase& c = GetParam();
    // The masks are passed whatever the mode, so the record alone shows which modes store them.
    HPALETTE palette = EngCreatePalette(c.mode, c.count, c.withColors ? const_cast<ULONG*>(kColors) : nullptr,
                                        0xF800, 0x07E0, 0x001F);
    ASSERT_NE(palette, nullptr) << GetLastError();
    auto record = w32::LookupPalette(palette);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->mode, c.mode);
    EXPECT_EQ(record->colors, c.colors);
    EXPECT_EQ(record->redMask, c.masks[0]);
    EXPECT_EQ(record->greenMask, c.masks[1]);
    EXPECT_EQ(record->blueMask, c.masks[2]);
    // After a successful delete the lookup must miss, so the engine's table no longer holds the
    // handle.
    EXPECT_TRUE(EngDeletePalette(palette));
    EXPECT_EQ(w32::LookupPalette(palette), nullptr);
}

INSTANTIATE_TEST_SUITE_P(All, EnginePalettes, testing::ValuesIn(kPalettes), tam::test::CaseNames());

TEST(EnginePalette, RefusesAnUnknownModeAndTooManyEntries) {
    for (ULONG mode : {0u, 3u, 0x20u}) {
        // Setting a sentinel first proves that the failing call itself set the last error.
        SetLastError(0xdeadbeef);
        EXPECT_EQ(EngCreatePalette(mode, 0, nullptr, 0, 0, 0), nullptr) << mode;
        EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER)) << mode;
    }
    SetLastError(0xdeadbeef);
    // A count of 65537 is refused even in the indexed mode.
    EXPECT_EQ(EngCreatePalette(PAL_INDEXED, 65537, nullptr, 0, 0, 0), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
}

TEST(EnginePalette, DeletingAnUnknownOrDeletedPaletteOrASurfaceFails) {
    HPALETTE palette = EngCreatePalette(PAL_RGB, 0, nullptr, 0, 0, 0);
    ASSERT_NE(palette, nullptr);
    HSURF surface = EngCreateDeviceSurface(nullptr, SIZEL{10, 10}, BMF_24BPP);
    ASSERT_NE(surface, nullptr);
    EXPECT_TRUE(EngDeletePalette(palette));
    // A second delete, a null handle, and a surface handle passed as a palette all fail; the last
    // shows the engine checks what kind of object a handle names.
    for (HPALETTE bad : {palette, static_cast<HPALETTE>(nullptr), reinterpret_cast<HPALETTE>(surface)}) {
        SetLastError(0xdeadbeef);
        EXPECT_FALSE(EngDeletePalette(bad));
        EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
    }
    // The surface still deletes, so the failed palette delete left it alone.
    EXPECT_TRUE(EngDeleteSurface(surface));  // untouched by the attempt
}

}  // namespace
