// The pictures the controls draw: Setup's own PNG buttons, round discs on
// transparent squares, loaded from the program's module; the bitmap
// module's button faces; and the texts the connection guide and the wait
// box show, from the program's Chinese table or the English module.
#include <gtest/gtest.h>

#include "controls_fixture.h"
#include "setup/controls/gdipresourceimage.h"
#include "setup/foundation/resstrings.h"
#include "support/case_names.h"

namespace tam::test {
namespace {

// Shares ControlsTest's setup, which provides the English() and Bitmaps() module handles used
// below.
class Resources : public ControlsTest {};

// One Setup PNG: its resource id and the side it should measure, as the pictures are square.
struct PngCase {
    const char* name;
    UINT id;
    UINT size;
};
void PrintTo(const PngCase& c, std::ostream* os) { *os << c.name; }
const PngCase kPngs[] = {
    {"CloseHover", IDR_CLOSE_HOVER_PNG, 24},
    {"Close", IDR_CLOSE_PNG, 24},
    {"Play", IDR_PLAY_PNG, 48},
    {"PlayHover", IDR_PLAY_HOVER_PNG, 56},
};

class SetupPng : public Resources, public testing::WithParamInterface<PngCase> {};

// Checks four things in turn: the PNG loads from the program's module, its size matches, its four
// corners are fully transparent, and a point just inside the top edge is fully opaque.
TEST_P(SetupPng, IsAnOpaqueDiscOnATransparentSquare) {
    CGdipResourceImage image;
    ASSERT_TRUE(image.Load(GetParam().id, u"PNG", AfxGetInstanceHandle()));
    ASSERT_NE(image.m_hBuffer, nullptr);
    UINT width = 0, height = 0;
    image.GetSize(&width, &height);
    EXPECT_EQ(width, GetParam().size);
    EXPECT_EQ(height, GetParam().size);
    // For a 48-pixel picture, last is 47 and middle is 24, so the opaque test point is (24, 2).
    const INT last = INT(GetParam().size) - 1, middle = INT(GetParam().size) / 2;
    for (auto [x, y] : {std::pair{0, 0}, {last, 0}, {0, last}, {last, last}}) {
        Gdiplus::Color colour;
        ASSERT_EQ(image.m_pBitmap->GetPixel(x, y, &colour), Gdiplus::Ok);
        EXPECT_EQ(colour.GetAlpha(), 0) << x << "," << y;
    }
    Gdiplus::Color inside;
    ASSERT_EQ(image.m_pBitmap->GetPixel(middle, 2, &inside), Gdiplus::Ok);  // within the disc's rim
    EXPECT_EQ(inside.GetAlpha(), 255);
    // A bool adds as 0 or 1, so faded counts the pixels whose alpha lies strictly between 0 and
    // 255.
    int faded = 0;  // the rim's pixels, partly covered
    for (INT y = 0; y <= last; ++y) {
        for (INT x = 0; x <= last; ++x) {
            Gdiplus::Color colour;
            image.m_pBitmap->GetPixel(x, y, &colour);
            faded += colour.GetAlpha() > 0 && colour.GetAlpha() < 255;
        }
    }
    // More half-covered pixels than the side is long, so 25 or more for a 24-pixel close picture,
    // shows the rim is smoothed rather than hard-edged.
    EXPECT_GT(faded, INT(GetParam().size));
}

INSTANTIATE_TEST_SUITE_P(All, SetupPng, testing::ValuesIn(kPngs), CaseNames());

// With the resource handle pointed at the English module, the PNG is not found there; a failed
// load leaves both the bitmap and its buffer null, while the same id still loads from the instance
// handle.
TEST_F(Resources, ThePngsAreTheProgramsAndNotTheCurrentModules) {
    AfxSetResourceHandle(English());
    CGdipResourceImage image;
    EXPECT_FALSE(image.Load(IDR_CLOSE_PNG, u"PNG", AfxGetResourceHandle()));
    EXPECT_EQ(image.m_pBitmap, nullptr);
    EXPECT_EQ(image.m_hBuffer, nullptr);
    EXPECT_TRUE(image.Load(IDR_CLOSE_PNG, u"PNG", AfxGetInstanceHandle()));
}

// A successful load comes first, so the failed loads after it are shown to drop the earlier
// picture as well.
TEST_F(Resources, AResourceThatIsNoPictureLeavesTheImageEmpty) {
    CGdipResourceImage image;
    ASSERT_TRUE(image.Load(IDR_PLAY_PNG, u"PNG", AfxGetInstanceHandle()));
    // String resources are stored in blocks of sixteen, the block id being id / 16 + 1, so an id
    // of 35 lives in block 3.
    EXPECT_FALSE(image.Load(IDS_PRODUCT_SERIES / 16 + 1, RT_STRING, AfxGetInstanceHandle()));  // a string block
    EXPECT_EQ(image.m_pBitmap, nullptr);
    EXPECT_EQ(image.m_hBuffer, nullptr);
    EXPECT_FALSE(image.Load(12099, u"PNG", AfxGetInstanceHandle()));  // none of that id
    // Seeded with 7 so the check proves GetSize writes zeros for an empty image rather than
    // leaving its arguments untouched.
    UINT width = 7, height = 7;
    image.GetSize(&width, &height);
    EXPECT_EQ(width, 0u);
    EXPECT_EQ(height, 0u);
}

struct SkinCase {
    const char* name;
    UINT id;
    LONG width, height;
};
void PrintTo(const SkinCase& c, std::ostream* os) { *os << c.name; }
const SkinCase kSkins[] = {
    {"Normal", IDB_SKIN_NORMAL, 60, 24},        {"Down", IDB_SKIN_DOWN, 60, 24},
    {"Over", IDB_SKIN_OVER, 60, 24},            {"Disabled", IDB_SKIN_DISABLED, 60, 24},
    {"GuideClose", IDB_GUIDE_CLOSE, 72, 26},    {"GuideCloseDown", IDB_GUIDE_CLOSE_DOWN, 72, 26},
    {"Found", IDB_FOUND, 96, 32},               {"FoundDown", IDB_FOUND_DOWN, 96, 32},
};

class BitmapModuleSkin : public Resources, public testing::WithParamInterface<SkinCase> {};

// The face must be absent from the program's module and present only in the bitmap module, with
// the expected dimensions; each LoadBitmapW handle is deleted after use.
TEST_P(BitmapModuleSkin, IsABitmapOfTheBitmapModuleOnly) {
    EXPECT_EQ(LoadBitmapW(AfxGetInstanceHandle(), MAKEINTRESOURCEW(GetParam().id)), nullptr);
    HBITMAP face = LoadBitmapW(Bitmaps(), MAKEINTRESOURCEW(GetParam().id));
    ASSERT_NE(face, nullptr);
    BITMAP info{};
    ASSERT_EQ(GetObjectW(face, sizeof info, &info), int(sizeof info));
    EXPECT_EQ(info.bmWidth, GetParam().width);
    EXPECT_EQ(info.bmHeight, GetParam().height);
    DeleteObject(face);
}

INSTANTIATE_TEST_SUITE_P(All, BitmapModuleSkin, testing::ValuesIn(kSkins), CaseNames());

TEST_F(Resources, GuideAndWaitTextsAreChineseThenEnglish) {
    // The same five ids are read twice, first from the program's Chinese table and then, after
    // switching the resource handle, from the English module.
    const UINT ids[] = {IDS_GUIDE_USB, IDS_GUIDE_WIRED, IDS_GUIDE_WIFI_OVER_USB, IDS_GUIDE_HEADING,
                        IDS_CONNECTING_PRINTER};
    const std::u16string chinese[] = {u"请使用USB线连接计算机和打印机",
                                      u"1、请确认计算机已通过网线或Wi-Fi连接路由器\r\n2、请使用网线连接打印机至同一路由器",
                                      u"1、请确认计算机已通过网线或Wi-Fi连接路由器\r\n2、请使用USB线连接计算机和打印机，用于配置打印机Wi-Fi",
                                      u"连接方式说明", u"正在连接打印机..."};
    for (size_t i = 0; i < std::size(ids); ++i) {
        WCHAR text[512] = {};
        ASSERT_EQ(LoadResString(1, ids[i], nullptr, text, 512), 2) << ids[i];
        EXPECT_EQ(std::u16string(text), chinese[i]);
    }
    AfxSetResourceHandle(English());
    for (size_t i = 0; i < std::size(ids); ++i) {
        WCHAR text[512] = {};
        ASSERT_EQ(LoadResString(1, ids[i], nullptr, text, 512), 2) << ids[i];
        EXPECT_NE(std::u16string(text), chinese[i]);
        // find_first_of matches any single one of the three characters, so an English text
        // containing even one of them fails.
        EXPECT_EQ(std::u16string(text).find_first_of(u"请连接"), std::u16string::npos) << ids[i];
    }
    // The English wired guide numbers its second line "2. " after a CRLF, where the Chinese text
    // uses "2、".
    WCHAR wired[512] = {};
    LoadResString(1, IDS_GUIDE_WIRED, nullptr, wired, 512);
    EXPECT_NE(std::u16string(wired).find(u"Wi-Fi\r\n2. "), std::u16string::npos);  // two lines
}

}  // namespace
}  // namespace tam::test
