// Image lists: images cut from bitmaps by the list's width, masks from a
// bitmap, from a colour or from an icon, drawn transparent or on the
// background colour, blended for selection, with alpha in 32-bit lists;
// removing, replacing, and handles that are no image list.
#include <commctrl.h>
#include <gtest/gtest.h>

#include <vector>

#include "support/case_names.h"
#include "support/machine_fixture.h"

namespace tam::test {
namespace {

constexpr COLORREF kImageRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kKey = RGB(255, 0, 255);
constexpr COLORREF kGround = RGB(0, 128, 0);

// A 32-bit bitmap of the size whose pixels `paint` gives (x, y -> COLORREF,
// or with alpha in the top byte).
template <class Paint>
HBITMAP MakeBitmap(int width, int height, Paint paint) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    auto* pixels = static_cast<DWORD*>(bits);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const DWORD c = paint(x, y);  // 0xAABBGGRR
            pixels[y * width + x] = (c & 0xFF000000) | ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
        }
    }
    return bitmap;
}

// A memory DC over a 32-bit surface filled with one colour.
class Canvas {
public:
    Canvas(int width, int height, COLORREF fill) {
        bitmap_ = MakeBitmap(width, height, [&](int, int) { return fill; });
        dc_ = CreateCompatibleDC(nullptr);
        old_ = SelectObject(dc_, bitmap_);
    }
    ~Canvas() {
        SelectObject(dc_, old_);
        DeleteDC(dc_);
        DeleteObject(bitmap_);
    }
    HDC dc() const { return dc_; }
    COLORREF At(int x, int y) const { return GetPixel(dc_, x, y); }

private:
    HBITMAP bitmap_ = nullptr;
    HDC dc_ = nullptr;
    HGDIOBJ old_ = nullptr;
};

class ImageListTest : public MachineTest {
protected:
    void TearDown() override {
        for (HIMAGELIST list : made) ImageList_Destroy(list);
        MachineTest::TearDown();
    }
    HIMAGELIST Make(int cx, int cy, UINT flags) {
        HIMAGELIST list = ImageList_Create(cx, cy, flags, 4, 4);
        EXPECT_NE(list, nullptr);
        made.push_back(list);
        return list;
    }
    std::vector<HIMAGELIST> made;
};

TEST_F(ImageListTest, CutsImagesFromABitmapByTheListsWidth) {
    HIMAGELIST list = Make(4, 4, ILC_COLOR24);
    int cx = 0, cy = 0;
    EXPECT_TRUE(ImageList_GetIconSize(list, &cx, &cy));
    EXPECT_EQ(cx, 4);
    EXPECT_EQ(cy, 4);
    EXPECT_EQ(ImageList_GetImageCount(list), 0);
    // Three images side by side (red, blue, key), and two pixels left over.
    const COLORREF colors[] = {kImageRed, kBlue, kKey};
    HBITMAP strip = MakeBitmap(14, 4, [&](int x, int) { return x < 12 ? colors[x / 4] : RGB(1, 2, 3); });
    EXPECT_EQ(ImageList_Add(list, strip, nullptr), 0);
    EXPECT_EQ(ImageList_Add(list, strip, nullptr), 3);
    EXPECT_EQ(ImageList_GetImageCount(list), 6);
    // A bitmap narrower than an image adds nothing.
    HBITMAP narrow = MakeBitmap(3, 4, [](int, int) { return kImageRed; });
    EXPECT_EQ(ImageList_Add(list, narrow, nullptr), -1);
    EXPECT_EQ(ImageList_GetImageCount(list), 6);

    Canvas canvas(8, 4, kGround);
    EXPECT_TRUE(ImageList_Draw(list, 1, canvas.dc(), 2, 0, ILD_NORMAL));
    EXPECT_EQ(canvas.At(1, 1), kGround);
    EXPECT_EQ(canvas.At(2, 1), kBlue);
    EXPECT_EQ(canvas.At(5, 3), kBlue);
    EXPECT_EQ(canvas.At(6, 1), kGround);

    // Removing shifts the images after it; -1 removes them all.
    EXPECT_TRUE(ImageList_Remove(list, 0));
    EXPECT_EQ(ImageList_GetImageCount(list), 5);
    EXPECT_TRUE(ImageList_Draw(list, 0, canvas.dc(), 0, 0, ILD_NORMAL));
    EXPECT_EQ(canvas.At(0, 0), kBlue);
    EXPECT_FALSE(ImageList_Remove(list, 5));
    EXPECT_FALSE(ImageList_Draw(list, 5, canvas.dc(), 0, 0, ILD_NORMAL));
    EXPECT_TRUE(ImageList_Remove(list, -1));
    EXPECT_EQ(ImageList_GetImageCount(list), 0);
    DeleteObject(strip);
    DeleteObject(narrow);
}

struct DrawCase {
    const char* name;
    bool byColor;        // ImageList_AddMasked, else ImageList_Add with a mask bitmap
    COLORREF listBack;   // ImageList_SetBkColor
    UINT style;
    COLORREF drawBack;   // rgbBk of ImageList_DrawEx
    COLORREF outside;    // what the transparent pixels show
};
void PrintTo(const DrawCase& c, std::ostream* os) { *os << tam::test::CaseName(c.name); }

const DrawCase kDraws[] = {
    {"maskedColorTransparent", true, CLR_NONE, ILD_TRANSPARENT, CLR_DEFAULT, kGround},
    {"maskedColorNormalNoBackground", true, CLR_NONE, ILD_NORMAL, CLR_DEFAULT, kGround},
    {"maskedColorNormalOnListBackground", true, kBlue, ILD_NORMAL, CLR_DEFAULT, kBlue},
    {"transparentOverridesBackground", true, kBlue, ILD_TRANSPARENT, CLR_DEFAULT, kGround},
    {"drawBackgroundOverridesList", true, kBlue, ILD_NORMAL, RGB(9, 9, 9), RGB(9, 9, 9)},
    {"drawBackgroundNone", true, kBlue, ILD_NORMAL, CLR_NONE, kGround},
    {"maskBitmapTransparent", false, CLR_NONE, ILD_TRANSPARENT, CLR_DEFAULT, kGround},
    {"imageOnlyIgnoresMask", true, CLR_NONE, ILD_IMAGE, CLR_DEFAULT, RGB(0, 0, 0)},
};

class ImageListDraw : public ImageListTest, public testing::WithParamInterface<DrawCase> {};

// A red square with a transparent border of one pixel.
TEST_P(ImageListDraw, MaskDecidesWhatShows) {
    const DrawCase& c = GetParam();
    HIMAGELIST list = Make(4, 4, ILC_COLOR24 | ILC_MASK);
    auto inside = [](int x, int y) { return x >= 1 && x <= 2 && y >= 1 && y <= 2; };
    HBITMAP image = MakeBitmap(4, 4, [&](int x, int y) { return inside(x, y) ? kImageRed : kKey; });
    if (c.byColor) {
        EXPECT_EQ(ImageList_AddMasked(list, image, kKey), 0);
    } else {
        // White in the mask is transparent; the picture is black there.
        HBITMAP picture = MakeBitmap(4, 4, [&](int x, int y) { return inside(x, y) ? kImageRed : RGB(0, 0, 0); });
        HBITMAP mask = MakeBitmap(4, 4, [&](int x, int y) { return inside(x, y) ? RGB(0, 0, 0) : RGB(255, 255, 255); });
        EXPECT_EQ(ImageList_Add(list, picture, mask), 0);
        DeleteObject(picture);
        DeleteObject(mask);
    }
    EXPECT_EQ(ImageList_SetBkColor(list, c.listBack), COLORREF(CLR_NONE));
    EXPECT_EQ(ImageList_GetBkColor(list), c.listBack);
    Canvas canvas(6, 6, kGround);
    EXPECT_TRUE(ImageList_DrawEx(list, 0, canvas.dc(), 1, 1, 0, 0, c.drawBack, CLR_DEFAULT, c.style));
    EXPECT_EQ(canvas.At(2, 2), kImageRed);
    EXPECT_EQ(canvas.At(3, 3), kImageRed);
    EXPECT_EQ(canvas.At(1, 1), c.outside);
    EXPECT_EQ(canvas.At(4, 4), c.outside);
    EXPECT_EQ(canvas.At(0, 0), kGround);  // outside the image
    EXPECT_EQ(canvas.At(5, 5), kGround);
    DeleteObject(image);
}

INSTANTIATE_TEST_SUITE_P(All, ImageListDraw, testing::ValuesIn(kDraws),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ImageListTest, DrawsPartsMasksAndBlends) {
    HIMAGELIST list = Make(4, 4, ILC_COLOR24 | ILC_MASK);
    HBITMAP image = MakeBitmap(4, 4, [](int x, int) { return x < 2 ? RGB(255, 255, 255) : kKey; });
    ASSERT_EQ(ImageList_AddMasked(list, image, kKey), 0);
    Canvas canvas(8, 8, kGround);
    // ILD_MASK: black where the picture is, white where it is not.
    EXPECT_TRUE(ImageList_Draw(list, 0, canvas.dc(), 0, 0, ILD_MASK));
    EXPECT_EQ(canvas.At(0, 0), RGB(0, 0, 0));
    EXPECT_EQ(canvas.At(3, 0), RGB(255, 255, 255));
    // DrawEx draws the top-left part asked for.
    EXPECT_TRUE(ImageList_DrawEx(list, 0, canvas.dc(), 4, 4, 1, 2, CLR_NONE, CLR_DEFAULT, ILD_NORMAL));
    EXPECT_EQ(canvas.At(4, 4), RGB(255, 255, 255));
    EXPECT_EQ(canvas.At(5, 4), kGround);
    EXPECT_EQ(canvas.At(4, 6), kGround);
    // ILD_SELECTED mixes half the foreground into the picture.
    EXPECT_TRUE(ImageList_DrawEx(list, 0, canvas.dc(), 0, 4, 0, 0, CLR_NONE, RGB(0, 0, 255), ILD_SELECTED));
    EXPECT_EQ(canvas.At(0, 4), RGB(127, 127, 255));
    EXPECT_EQ(canvas.At(3, 4), kGround);
    DeleteObject(image);
}

TEST_F(ImageListTest, ThirtyTwoBitListsBlendByAlpha) {
    HIMAGELIST list = Make(2, 1, ILC_COLOR32);
    // An opaque red pixel and a half-transparent blue one.
    HBITMAP image = MakeBitmap(2, 1, [](int x, int) { return x == 0 ? 0xFF0000FFu : 0x80FF0000u; });
    ASSERT_EQ(ImageList_Add(list, image, nullptr), 0);
    Canvas canvas(2, 1, RGB(255, 255, 255));
    EXPECT_TRUE(ImageList_Draw(list, 0, canvas.dc(), 0, 0, ILD_TRANSPARENT));
    EXPECT_EQ(canvas.At(0, 0), kImageRed);
    const COLORREF mixed = canvas.At(1, 0);
    EXPECT_NEAR(GetRValue(mixed), 127, 2);
    EXPECT_NEAR(GetGValue(mixed), 127, 2);
    EXPECT_EQ(GetBValue(mixed), 255);
    DeleteObject(image);
}

TEST_F(ImageListTest, IconsAddAndReplaceWithTheirMasks) {
    HIMAGELIST list = Make(16, 16, ILC_COLOR24 | ILC_MASK);
    HICON icon = LoadIconW(nullptr, IDI_WARNING);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(ImageList_AddIcon(list, icon), 0);
    EXPECT_EQ(ImageList_AddIcon(list, icon), 1);
    EXPECT_EQ(ImageList_ReplaceIcon(list, 0, icon), 0);
    EXPECT_EQ(ImageList_ReplaceIcon(list, 2, icon), -1);
    EXPECT_EQ(ImageList_ReplaceIcon(list, -1, nullptr), -1);
    EXPECT_EQ(ImageList_GetImageCount(list), 2);
    // The icon's corners are transparent, its middle is not.
    Canvas canvas(16, 16, kGround);
    EXPECT_TRUE(ImageList_Draw(list, 1, canvas.dc(), 0, 0, ILD_TRANSPARENT));
    EXPECT_EQ(canvas.At(0, 0), kGround);
    EXPECT_NE(canvas.At(8, 10), kGround);
    HICON back = ImageList_GetIcon(list, 1, ILD_NORMAL);
    ASSERT_NE(back, nullptr);
    ICONINFO info{};
    EXPECT_TRUE(GetIconInfo(back, &info));
    BITMAP size{};
    GetObjectW(info.hbmColor, sizeof(size), &size);
    EXPECT_EQ(size.bmWidth, 16);
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    DestroyIcon(back);
}

// ImageList_SetImageCount adds images or drops the last ones; a count whose
// pictures could never be held fails, the list as it was.
TEST_F(ImageListTest, SetImageCountRefusesWhatCannotBeHeld) {
    HIMAGELIST list = Make(16, 16, ILC_COLOR32 | ILC_MASK);
    EXPECT_TRUE(ImageList_SetImageCount(list, 3));
    EXPECT_EQ(ImageList_GetImageCount(list), 3);
    for (UINT huge : {0xFFFFFFFFu, 0x80000000u, 1u << 26}) {
        SetLastError(0);
        EXPECT_FALSE(ImageList_SetImageCount(list, huge));
        EXPECT_EQ(GetLastError(), DWORD(ERROR_NOT_ENOUGH_MEMORY));
        EXPECT_EQ(ImageList_GetImageCount(list), 3);
    }
    EXPECT_TRUE(ImageList_SetImageCount(list, 1));
    EXPECT_EQ(ImageList_GetImageCount(list), 1);
}

TEST_F(ImageListTest, HandlesThatAreNoImageListFail) {
    EXPECT_EQ(ImageList_Create(0, 16, ILC_COLOR32, 1, 1), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    HIMAGELIST list = ImageList_Create(8, 8, ILC_COLOR32, 1, 1);
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(ImageList_GetIconSize(list, nullptr, nullptr));
    EXPECT_TRUE(ImageList_Destroy(list));
    HBITMAP image = MakeBitmap(8, 8, [](int, int) { return kImageRed; });
    Canvas canvas(8, 8, kGround);
    int cx = 0, cy = 0;
    for (HIMAGELIST bad : {list, static_cast<HIMAGELIST>(nullptr), reinterpret_cast<HIMAGELIST>(&cx)}) {
        SetLastError(0);
        EXPECT_FALSE(ImageList_Destroy(bad));
        EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
        SetLastError(0);
        EXPECT_EQ(ImageList_Add(bad, image, nullptr), -1);
        EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
        EXPECT_EQ(ImageList_GetImageCount(bad), 0);
        EXPECT_FALSE(ImageList_GetIconSize(bad, &cx, &cy));
        EXPECT_FALSE(ImageList_Draw(bad, 0, canvas.dc(), 0, 0, ILD_NORMAL));
        EXPECT_FALSE(ImageList_Remove(bad, -1));
        EXPECT_EQ(ImageList_GetBkColor(bad), COLORREF(CLR_NONE));
    }
    EXPECT_EQ(cx, 0);
    EXPECT_EQ(canvas.At(0, 0), kGround);
    // A bitmap that is none adds nothing.
    HIMAGELIST live = Make(8, 8, ILC_COLOR32);
    EXPECT_EQ(ImageList_Add(live, reinterpret_cast<HBITMAP>(&cx), nullptr), -1);
    EXPECT_EQ(ImageList_AddMasked(live, nullptr, kKey), -1);
    DeleteObject(image);
}

}  // namespace
}  // namespace tam::test
