// GdiplusStartup and GdiplusShutdown: tokens, the start-up input's checks,
// and objects refused while GDI+ is not started.
#include <gdiplus.h>
#include <gtest/gtest.h>

#include "support/case_names.h"
#include "support/machine_fixture.h"
#include "win32/gdiplus/image_fixtures.h"

using namespace Gdiplus;

namespace tam::test {
namespace {

class Startup : public MachineTest {};

// Each start-up has its own token; GDI+ works until the last is shut down.
TEST_F(Startup, StaysStartedUntilEveryTokenIsShutDown) {
    GdiplusStartupInput input;
    ULONG_PTR first = 0, second = 0;
    ASSERT_EQ(GdiplusStartup(&first, &input, nullptr), Ok);
    ASSERT_EQ(GdiplusStartup(&second, &input, nullptr), Ok);
    EXPECT_NE(first, 0u);
    EXPECT_NE(first, second);

    GdiplusShutdown(first);
    GdiplusShutdown(first);  // an old token changes nothing
    {
        ImageAttributes attributes;
        EXPECT_EQ(attributes.GetLastStatus(), Ok);
    }
    GdiplusShutdown(second);
    ImageAttributes attributes;
    EXPECT_EQ(attributes.GetLastStatus(), GdiplusNotInitialized);
    EXPECT_EQ(attributes.GetLastStatus(), Ok);  // reading the status clears it
}

// Without a start-up nothing is made: bitmaps from every source, graphics,
// attributes; the outputs stay null.
TEST_F(Startup, NothingIsMadeBeforeStartup) {
    const std::vector<BYTE> png = ResourceBytes(IDR_ALPHA_PNG, u"PNG");
    IStream* stream = StreamOver(png);
    GpBitmap* bitmap = reinterpret_cast<GpBitmap*>(1);
    EXPECT_EQ(DllExports::GdipCreateBitmapFromStream(stream, &bitmap), GdiplusNotInitialized);
    EXPECT_EQ(bitmap, nullptr);
    stream->Release();
    bitmap = reinterpret_cast<GpBitmap*>(1);
    EXPECT_EQ(DllExports::GdipCreateBitmapFromFile(u"C:\\missing.png", &bitmap), GdiplusNotInitialized);
    EXPECT_EQ(bitmap, nullptr);
    bitmap = reinterpret_cast<GpBitmap*>(1);
    EXPECT_EQ(DllExports::GdipCreateBitmapFromResource(nullptr, MAKEINTRESOURCEW(IDB_COLOURS), &bitmap),
              GdiplusNotInitialized);
    EXPECT_EQ(bitmap, nullptr);

    HDC dc = CreateCompatibleDC(nullptr);
    Graphics graphics(dc);
    EXPECT_EQ(graphics.GetLastStatus(), GdiplusNotInitialized);
    DeleteDC(dc);
}

struct BadStartupCase {
    const char* name;
    UINT32 version;
    BOOL suppressBackgroundThread;
    bool giveToken, giveInput, giveOutput;
    Status expected;
};
void PrintTo(const BadStartupCase& c, std::ostream* os) { *os << tam::test::CaseName(c.name); }

const BadStartupCase kBadStartups[] = {
    {"NoToken", 1, FALSE, false, true, false, InvalidParameter},
    {"NoInput", 1, FALSE, true, false, false, InvalidParameter},
    {"VersionThree", 3, FALSE, true, true, false, UnsupportedGdiplusVersion},
    {"VersionZero", 0, FALSE, true, true, false, UnsupportedGdiplusVersion},
    {"SuppressedThreadWithoutOutput", 1, TRUE, true, true, false, InvalidParameter},
};

class BadStartup : public Startup, public testing::WithParamInterface<BadStartupCase> {};

// A refused start-up leaves GDI+ stopped.
TEST_P(BadStartup, FailsAndStartsNothing) {
    const BadStartupCase& c = GetParam();
    GdiplusStartupInput input(nullptr, c.suppressBackgroundThread);
    input.GdiplusVersion = c.version;
    GdiplusStartupOutput output{};
    ULONG_PTR token = 0;
    EXPECT_EQ(GdiplusStartup(c.giveToken ? &token : nullptr, c.giveInput ? &input : nullptr,
                             c.giveOutput ? &output : nullptr),
              c.expected);
    ImageAttributes attributes;
    EXPECT_EQ(attributes.GetLastStatus(), GdiplusNotInitialized);
}

INSTANTIATE_TEST_SUITE_P(All, BadStartup, testing::ValuesIn(kBadStartups),
                         [](const auto& info) { return std::string(info.param.name); });

// A caller that runs GDI+'s background work itself gets the hooks, which
// hand out a token to give back.
TEST_F(Startup, SuppressedBackgroundThreadGetsTheHooks) {
    GdiplusStartupInput input(nullptr, TRUE);
    GdiplusStartupOutput output{};
    ULONG_PTR token = 0;
    ASSERT_EQ(GdiplusStartup(&token, &input, &output), Ok);
    ASSERT_NE(output.NotificationHook, nullptr);
    ASSERT_NE(output.NotificationUnhook, nullptr);
    ULONG_PTR hookToken = 0;
    EXPECT_EQ(output.NotificationHook(&hookToken), Ok);
    EXPECT_NE(hookToken, 0u);
    output.NotificationUnhook(hookToken);
    GdiplusShutdown(token);
}

}  // namespace
}  // namespace tam::test
