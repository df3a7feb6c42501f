// The driver's exported entry points: the version answer and callback table
// of DrvEnableDriver and the buffer protocol of DrvQueryDriverInfo.
#include <gtest/gtest.h>
#include <windows.h>
#include <winddi.h>

#include <cstdio>
#include <functional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "machine/debuglog.h"
#include "pcl6/gdi/job/jobctrl.h"
#include "pcl6/gdi/nt/ddi.h"
#include "support/case_names.h"

namespace tam::test {
namespace {

// One row for DrvEnableDriver: the engine version passed in, the buffer size the engine claims,
// whether the call is expected to succeed, and the interface number the driver must write back.
// Refused rows keep driverVersion at 0, and the test never reads it for them.
struct VersionCase {
    ULONG engine;
    ULONG size;
    BOOL enabled;
    ULONG driverVersion;  // when enabled
};
// Names a row in failure messages by its engine and size. Those two values differ in every row of
// kVersions.
void PrintTo(const VersionCase& c, std::ostream* os) { *os << "engine " << c.engine << " size " << c.size; }
// A newer engine is answered with the older interface number.
const VersionCase kVersions[] = {
    {0x00030101, sizeof(DRVENABLEDATA), TRUE, 0x20000},
    {0x00030100, sizeof(DRVENABLEDATA), TRUE, 0x20000},
    {0x00030000, sizeof(DRVENABLEDATA), TRUE, 0x20000},
    {0x0002FFFF, sizeof(DRVENABLEDATA), TRUE, 0x30000},
    {0x00020000, sizeof(DRVENABLEDATA), TRUE, 0x30000},
    {0x0001FFFF, sizeof(DRVENABLEDATA), FALSE, 0},
    {0x00030000, 11, FALSE, 0},
    // 12 bytes hold the record only where pointers have 32 bits.
    {0x00030000, 12, FALSE, 0},
};

class EnableDriverVersion : public testing::TestWithParam<VersionCase> {};

TEST_P(EnableDriverVersion, AnswersOrRefuses) {
    const VersionCase& c = GetParam();
    // The sentinels show which fields a refused call leaves alone. iDriverVersion must stay
    // 0xDEAD, and pdrvfn must stay null.
    DRVENABLEDATA data{0xDEAD, 0xBEEF, nullptr};
    // Last error is cleared first, so a success can be required to leave it at 0 and a refusal's
    // code cannot be left over from an earlier call.
    SetLastError(0);
    EXPECT_EQ(DrvEnableDriver(c.engine, c.size, &data), c.enabled);
    if (c.enabled) {
        EXPECT_EQ(data.iDriverVersion, c.driverVersion);
        // 26 is the length of the table that CallbackTableInItsOrder checks entry by entry.
        EXPECT_EQ(data.c, 26u);
        EXPECT_NE(data.pdrvfn, nullptr);
        EXPECT_EQ(GetLastError(), 0u);
    } else {
        EXPECT_EQ(GetLastError(), DWORD(ERROR_BAD_DRIVER_LEVEL));
        EXPECT_EQ(data.iDriverVersion, 0xDEADu);
        EXPECT_EQ(data.pdrvfn, nullptr);
    }
}

// Gives the engine in hex and the size in decimal. For example, the row {0x0002FFFF,
// sizeof(DRVENABLEDATA)} on a 64-bit build is named Engine2FFFFSize24. The name uses only letters
// and digits, as gtest requires.
INSTANTIATE_TEST_SUITE_P(All, EnableDriverVersion, testing::ValuesIn(kVersions), [](const auto& info) {
    char name[48];
    std::snprintf(name, sizeof(name), "Engine%lXSize%lu", (unsigned long)info.param.engine,
                  (unsigned long)info.param.size);
    return std::string(name);
});

TEST(EnableDriver, CallbackTableInItsOrder) {
    DRVENABLEDATA data{};
    // The table is the same for every accepted engine version. This test uses one engine version,
    // and the size is the full record.
    ASSERT_TRUE(DrvEnableDriver(DDI_DRIVER_VERSION_NT5_01_SP1, sizeof(data), &data));
    // The iFunc values must appear exactly in this order, not just as a set.
    const std::vector<ULONG> expected = {0, 7, 1, 2, 3, 4, 18, 20, 19, 68, 74, 23, 26,
                                         32, 14, 15, 16, 12, 33, 35, 24, 25, 34, 37, 53, 76};
    ASSERT_EQ(data.c, expected.size());
    std::vector<ULONG> indices;
    for (ULONG i = 0; i < data.c; ++i) {
        indices.push_back(data.pdrvfn[i].iFunc);
        EXPECT_NE(data.pdrvfn[i].pfn, nullptr) << "entry " << i;
    }
    EXPECT_EQ(indices, expected);
    // The first and last entries are tied to the functions they must call: DrvEnablePDEV at
    // position 0, and DrvQueryDeviceSupport at position 25.
    EXPECT_EQ(reinterpret_cast<void*>(data.pdrvfn[0].pfn), reinterpret_cast<void*>(&DrvEnablePDEV));
    EXPECT_EQ(reinterpret_cast<void*>(data.pdrvfn[25].pfn), reinterpret_cast<void*>(&DrvQueryDeviceSupport));
}

// One DrvQueryDriverInfo call: the mode, whether a buffer is passed and its claimed size, and the
// expected result, last error, needed size and first DWORD.
struct QueryCase {
    DWORD mode;
    bool buffer;
    DWORD size;
    BOOL result;
    DWORD error;     // when it fails
    DWORD needed;    // 0xFFFF: left as it was
    DWORD answer;    // the buffer afterwards
};
void PrintTo(const QueryCase& c, std::ostream* os) {
    *os << "mode " << c.mode << (c.buffer ? " buffer " : " no buffer ") << c.size;
}
// In user mode, any buffer of at least 4 bytes gets the answer 1 and needed is 4. With 3 bytes or
// no buffer, the call fails but still reports needed 4 and leaves the buffer untouched. Modes 0
// and 2 are refused and needed is left alone.
const QueryCase kQueries[] = {
    {DRVQUERY_USERMODE, true, 4, TRUE, 0, 4, 1},
    {DRVQUERY_USERMODE, true, 8, TRUE, 0, 4, 1},
    {DRVQUERY_USERMODE, true, 3, FALSE, ERROR_INSUFFICIENT_BUFFER, 4, 0x5A5A5A5A},
    {DRVQUERY_USERMODE, false, 4, FALSE, ERROR_INSUFFICIENT_BUFFER, 4, 0x5A5A5A5A},
    {2, true, 4, FALSE, ERROR_INVALID_PARAMETER, 0xFFFF, 0x5A5A5A5A},
    {0, true, 4, FALSE, ERROR_INVALID_PARAMETER, 0xFFFF, 0x5A5A5A5A},
};

class QueryDriverInfo : public testing::TestWithParam<QueryCase> {};

TEST_P(QueryDriverInfo, BufferProtocol) {
    const QueryCase& c = GetParam();
    // buffer[1] stays at its sentinel even when 8 bytes are offered. This shows that only one
    // DWORD is ever written.
    DWORD buffer[2] = {0x5A5A5A5A, 0x5A5A5A5A};
    DWORD needed = 0xFFFF;
    SetLastError(0);
    EXPECT_EQ(DrvQueryDriverInfo(c.mode, c.buffer ? buffer : nullptr, c.size, &needed), c.result);
    EXPECT_EQ(GetLastError(), c.result ? 0u : c.error);
    EXPECT_EQ(needed, c.needed);
    EXPECT_EQ(buffer[0], c.answer);
    EXPECT_EQ(buffer[1], 0x5A5A5A5Au);
}

// Gives, for example, Mode2Buffer4 or Mode1NoBuffer4. The six rows of kQueries produce six
// distinct names.
INSTANTIATE_TEST_SUITE_P(All, QueryDriverInfo, testing::ValuesIn(kQueries), [](const auto& info) {
    return "Mode" + std::to_string(info.param.mode) + (info.param.buffer ? "Buffer" : "NoBuffer") +
           std::to_string(info.param.size);
});

// The drawing callbacks refuse a call they cannot draw (the job, blit,
// path, brush, text and escape callbacks have their own tests).
TEST(EnableDriver, CallbacksRefuseWhatTheyCannotDraw) {
    // A zero-filled surface has a null dhpdev, so every blit and path callback sees a surface
    // without a PDEV. id starts at 77 so the test can show that DrvQueryFont overwrites it.
    SURFOBJ s{};
    ULONG_PTR id = 77;
    // The blit, path, brush and text callbacks refuse a surface without a PDEV
    // of theirs, or a call without its rectangles.
    const std::vector<std::tuple<const char*, std::function<ULONG()>, DWORD>> checked = {
        {"DrvBitBlt", [&] { return ULONG(DrvBitBlt(&s, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                                   nullptr, nullptr, 0xCCCC)); }, ERROR_INVALID_HANDLE},
        {"DrvStretchBlt", [&] { return ULONG(DrvStretchBlt(&s, &s, nullptr, nullptr, nullptr, nullptr, nullptr,
                                                           nullptr, nullptr, nullptr, 0)); }, ERROR_INVALID_HANDLE},
        {"DrvCopyBits", [&] { return ULONG(DrvCopyBits(&s, &s, nullptr, nullptr, nullptr, nullptr)); },
         ERROR_INVALID_PARAMETER},
        {"DrvGradientFill", [&] { return ULONG(DrvGradientFill(&s, nullptr, nullptr, nullptr, 0, nullptr, 0, nullptr,
                                                               nullptr, 0)); }, ERROR_INVALID_HANDLE},
        {"DrvTransparentBlt",
         [&] { return ULONG(DrvTransparentBlt(&s, &s, nullptr, nullptr, nullptr, nullptr, 0, 0)); },
         ERROR_INVALID_PARAMETER},
        {"DrvStrokePath",
         [&] { return ULONG(DrvStrokePath(&s, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0)); },
         ERROR_INVALID_HANDLE},
        {"DrvFillPath", [&] { return ULONG(DrvFillPath(&s, nullptr, nullptr, nullptr, nullptr, 0, 0)); },
         ERROR_INVALID_HANDLE},
        {"DrvStrokeAndFillPath",
         [&] {
             return ULONG(DrvStrokeAndFillPath(&s, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0));
         },
         ERROR_INVALID_HANDLE},
        {"DrvRealizeBrush", [&] { return ULONG(DrvRealizeBrush(nullptr, &s, nullptr, nullptr, nullptr, 0)); },
         ERROR_INVALID_PARAMETER},
        // Text needs its string and font, and the font queries a PDEV and a font.
        {"DrvTextOut",
         [&] { return ULONG(DrvTextOut(&s, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0)); },
         ERROR_INVALID_PARAMETER},
        {"DrvQueryFont", [&] { return ULONG(DrvQueryFont(nullptr, 0, 1, &id) != nullptr); }, ERROR_INVALID_PARAMETER},
        {"DrvQueryAdvanceWidths",
         [&] { return ULONG(DrvQueryAdvanceWidths(nullptr, nullptr, 0, nullptr, nullptr, 1)); },
         ERROR_INVALID_PARAMETER},
    };
    // Every call is expected to return 0. For DrvQueryFont, that 0 is a null pointer turned into 0
    // by the comparison. Each call must also set its own error code, and clearing the last error
    // beforehand keeps a stale code from passing.
    for (const auto& [name, call, error] : checked) {
        SetLastError(0);
        EXPECT_EQ(call(), 0u) << name;
        EXPECT_EQ(GetLastError(), error) << name;
    }
    // DrvQueryFont writes 0 into the id it was handed even though it refuses the call.
    EXPECT_EQ(id, 0u);
    // Glyphs by handle for every font, without a PDEV.
    EXPECT_EQ(DrvGetGlyphMode(nullptr, nullptr), 1u);
}

// The advance widths of device fonts: only the two modes the engine asks
// in; no glyphs asked, nothing to do.
TEST(EnableDriver, AdvanceWidthModes) {
    // One DrvQueryAdvanceWidths call with no PDEV and no font: the mode, the glyph count, the
    // expected result and error, and text that must appear in the debug log.
    struct Case {
        ULONG mode;
        ULONG glyphs;
        BOOL result;
        DWORD error;
        const char* report;
    };
    const Case cases[] = {
        {2, 1, FALSE, ERROR_INVALID_PARAMETER, "Invalid iMode: 2\n"},
        {7, 0, FALSE, ERROR_INVALID_PARAMETER, "Invalid iMode: 7\n"},
        {QAW_GETWIDTHS, 0, TRUE, 0, ""},
        {QAW_GETEASYWIDTHS, 0, TRUE, 0, ""},
        // No font, no transform: nothing to measure with.
        {QAW_GETEASYWIDTHS, 3, FALSE, ERROR_INVALID_PARAMETER, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // Glyphs and widths are rebuilt for each case, so no case sees another case's output.
        HGLYPH glyphs[3] = {1, 2, 3};
        USHORT widths[3] = {};
        // The log is cleared so the report is looked for only in this call's output. An empty
        // report is found in any log, so those rows check nothing there.
        w32::DebugLogClear();
        SetLastError(0);
        // A count of zero succeeds in both accepted modes before a font or transform is needed. A
        // count of 3 in an accepted mode reaches that need and fails.
        EXPECT_EQ(DrvQueryAdvanceWidths(nullptr, nullptr, c.mode, glyphs, widths, c.glyphs), c.result);
        EXPECT_EQ(GetLastError(), c.error);
        EXPECT_NE(w32::DebugLogText().find(c.report), std::string::npos) << w32::DebugLogText();
    }
}

}  // namespace
}  // namespace tam::test
