// The connection guide run modally, as the wizard runs it: its animation
// plays over a background darkened once, its red bold heading and the
// instructions of its mode are in the wizard's language, keys that would
// close a dialog do nothing, and only its skinned close button ends it,
// clearing the wizard's pointer.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "install_fixture.h"
#include "machine/debuglog.h"
#include "setup/install/gifshowdialog.h"

namespace tam::test {
namespace {

struct GuideCase {
    const char* name;
    Language language;
    int mode;
    UINT gif;
    bool animated;  // the picture changes while it shows; false: still, or no picture
    const char16_t* heading;
    const char16_t* instructions;
};
void PrintTo(const GuideCase& c, std::ostream* os) { *os << c.name; }

const GuideCase kGuides[] = {
    {"UsbChinese", Language::Chinese, 0, IDR_GIF_GUIDE_USB, true, u"连接方式说明", u"请使用USB线连接计算机和打印机"},
    {"WiredChinese", Language::Chinese, 1, IDR_GIF_GUIDE_WIRED, true, u"连接方式说明",
     u"1、请确认计算机已通过网线或Wi-Fi连接路由器\r\n2、请使用网线连接打印机至同一路由器"},
    {"WifiOverUsbChinese", Language::Chinese, 2, IDR_GIF_GUIDE_WIFI, false, u"连接方式说明",
     u"1、请确认计算机已通过网线或Wi-Fi连接路由器\r\n2、请使用USB线连接计算机和打印机，用于配置打印机Wi-Fi"},
    {"Mode3WithoutPictureChinese", Language::Chinese, 3, IDR_GIF_GUIDE_WIFI_NET_ALIVE, false, u"连接方式说明", u""},
    {"UsbEnglish", Language::English, 0, IDR_GIF_GUIDE_USB, true, u"Ways to connect",
     u"Connect the computer and the printer with a USB cable"},
    {"WiredEnglish", Language::English, 1, IDR_GIF_GUIDE_WIRED, true, u"Ways to connect",
     u"1. Make sure the computer reaches the router by cable or Wi-Fi\r\n2. Connect the printer to the same router "
     u"with a network cable"},
    {"WifiOverUsbEnglish", Language::English, 2, IDR_GIF_GUIDE_WIFI, false, u"Ways to connect",
     u"1. Make sure the computer reaches the router by cable or Wi-Fi\r\n2. Connect the computer and the printer "
     u"with a USB cable to set up the printer's Wi-Fi"},
    {"Mode3WithoutPictureEnglish", Language::English, 3, IDR_GIF_GUIDE_WIFI_NET_ALIVE, false, u"Ways to connect",
     u""},
};

// What the window shows, pixel by pixel (0x00RRGGBB), with its size.
struct Shown {
    int width = 0, height = 0;
    std::vector<COLORREF> pixels;
    COLORREF At(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
    size_t Count(COLORREF colour) const { return size_t(std::count(pixels.begin(), pixels.end(), colour)); }
    bool operator==(const Shown&) const = default;
};

Shown TakeShown(HWND window) {
    Shown shown;
    RECT client{};
    GetClientRect(window, &client);
    shown.width = client.right;
    shown.height = client.bottom;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, std::max(1, shown.width), std::max(1, shown.height));
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(memory, bitmap);
    w32::CopyShownPixels(window, false, memory);
    for (int y = 0; y < shown.height; ++y)
        for (int x = 0; x < shown.width; ++x) shown.pixels.push_back(GetPixel(memory, x, y));
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    return shown;
}

// One channel of the constant-alpha blend of a source over a destination.
BYTE Blend(BYTE source, BYTE destination, BYTE alpha) {
    return BYTE((source * alpha + destination * (255 - alpha) + 127) / 255);
}

class Guide : public InstallTest, public testing::WithParamInterface<GuideCase> {};

TEST_P(Guide, ShowsItsModeAndEndsOnlyByItsCloseButton) {
    const GuideCase& c = GetParam();
    SetUpHost(c.language);
    auto* guide = new GifShowDialog(host_.get());
    host_->m_pGifShowDialog = guide;
    guide->m_gifId = c.gif;
    guide->m_mode = c.mode;
    w32::DebugLogClear();

    w32::ScriptedUser user([](const std::string& failure) { ADD_FAILURE() << failure; });
    bool answered = false;
    user.AnswerDialogTemplate(IDD_GIF_SHOW, [&](w32::ScriptedUser& u, HWND dialog) {
        answered = true;
        HWND picture = GetDlgItem(dialog, IDC_GUIDE_PICTURE), close = GetDlgItem(dialog, IDC_GUIDE_CLOSE);
        HWND heading = GetDlgItem(dialog, IDC_GUIDE_HEADING), text = GetDlgItem(dialog, IDC_GUIDE_TEXT);
        EXPECT_EQ(Text(dialog), c.language == Language::English ? u"Korvan T42-T45-T46 Series (English)"
                                                                 : u"Korvan T42-T45-T46 Series");
        EXPECT_EQ(Text(heading), c.heading);
        EXPECT_EQ(Text(text), c.instructions);
        EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(heading, WM_GETFONT, 0, 0)),
                  static_cast<HFONT>(DialogFontBold14.m_hObject));
        EXPECT_TRUE(IsWindowVisible(close));

        // The first frame, and one a quarter of a second later.
        u.PumpUntil([] { return false; }, 50);
        const Shown first = TakeShown(picture);
        u.PumpUntil([] { return false; }, 200);
        const Shown later = TakeShown(picture);
        SavePicture(dialog, std::string("guide_") + c.name);
        EXPECT_EQ(first != later, c.animated);

        // The close button wears the guide's skin of the bitmap module: its
        // dark green frame at the edge, its light green top.
        const Shown button = TakeShown(close);
        EXPECT_EQ(button.At(0, button.height / 2), RGB(20, 90, 30));
        EXPECT_GT(button.Count(RGB(20, 90, 30)), size_t(button.width));

        // The heading is red on white, the text black.
        const Shown headingShown = TakeShown(heading);
        EXPECT_GT(headingShown.Count(RGB(255, 0, 0)), 10u);
        EXPECT_EQ(headingShown.Count(RGB(0, 0, 0)), 0u);

        // The background: the new dialog's black surface under the shade
        // of 0x0A at constant alpha 0x99, laid once only.
        const Shown whole = TakeShown(dialog);
        const BYTE shade = Blend(0x0A, 0x00, 0x99);
        EXPECT_EQ(whole.At(4, whole.height - 4), RGB(shade, shade, shade));
        InvalidateRect(dialog, nullptr, TRUE);
        UpdateWindow(dialog);
        EXPECT_EQ(TakeShown(dialog).At(4, whole.height - 4), RGB(shade, shade, shade));
        const std::string log = w32::DebugLogText();
        EXPECT_NE(log.find("Create CDC."), std::string::npos);
        EXPECT_NE(log.find("AlphaBlend Set Success."), std::string::npos);

        // Keys that close a dialog do nothing.
        SetFocus(close);
        for (UINT key : {UINT(VK_ESCAPE), UINT(VK_RETURN), UINT(VK_SPACE)}) EXPECT_TRUE(u.Press(key)) << key;
        EXPECT_TRUE(u.Press(VK_F4, w32::kAlt));
        EXPECT_TRUE(IsWindowVisible(dialog));
        EXPECT_EQ(host_->m_pGifShowDialog, guide);

        EXPECT_TRUE(u.Click(close));
    });
    EXPECT_EQ(guide->DoModal(), 0);
    EXPECT_TRUE(answered);
    EXPECT_EQ(host_->m_pGifShowDialog, nullptr);
    EXPECT_FALSE(guide->m_picture.IsAnimating());
    delete guide;
}
INSTANTIATE_TEST_SUITE_P(All, Guide, testing::ValuesIn(kGuides),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tam::test
