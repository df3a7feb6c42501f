// Font linking: a dialog face (drawn with a Latin family) takes the Chinese
// characters it lacks from the CJK collection the machine's SystemLink key
// links to it, for drawing and for measuring, as Windows draws Chinese text
// in "MS Shell Dlg". The linked glyphs are the CJK face's own: the same
// string drawn in that face at the same em, on the same baseline, gives the
// same pixels and the same extent.
#include <string>

#include "machine/fonts.h"
#include "support/dib_canvas.h"
#include "support/machine_fixture.h"

namespace tam::test {
namespace {

constexpr LONG kWidth = 400, kHeight = 40;
constexpr LONG kEm = 16;
constexpr char16_t kCjkFace[] = u"WenQuanYi Micro Hei";
constexpr char16_t kChinese[] = u"安装打印机驱动程序";

class FontLink : public MachineTest {
protected:
    void TearDown() override {
        canvases_.Release();
        for (HFONT font : fonts_) DeleteObject(font);
        MachineTest::TearDown();
    }

    // A canvas with the face selected at an em of kEm, its text placed by
    // the baseline.
    HDC Canvas(const char16_t* face) {
        HDC dc = canvases_.New();
        LOGFONTW lf{};
        lf.lfHeight = -kEm;
        lf.lfWeight = FW_NORMAL;
        lf.lfCharSet = DEFAULT_CHARSET;
        std::u16string(face).copy(lf.lfFaceName, LF_FACESIZE - 1);
        HFONT font = CreateFontIndirectW(&lf);
        EXPECT_NE(font, nullptr);
        fonts_.push_back(font);
        SelectObject(dc, font);
        SetTextAlign(dc, TA_BASELINE | TA_LEFT);
        return dc;
    }
    static void Draw(HDC dc, std::u16string_view text) {
        EXPECT_TRUE(TextOutW(dc, 4, 28, text.data(), int(text.size())));
    }

    DibCanvases canvases_{kWidth, kHeight};
    std::vector<HFONT> fonts_;
};

struct LinkedCase {
    const char* name;
    const char16_t* face;
};
void PrintTo(const LinkedCase& c, std::ostream* os) { *os << c.name; }

const LinkedCase kLinked[] = {
    {"MsShellDlg", u"MS Shell Dlg"},
    {"MsShellDlg2", u"MS Shell Dlg 2"},
    {"Tahoma", u"Tahoma"},
    {"Arial", u"Arial"},
};

class FontLinkDialogFace : public FontLink, public testing::WithParamInterface<LinkedCase> {};

TEST_P(FontLinkDialogFace, DrawsAndMeasuresChineseWithTheLinkedFace) {
    HDC dialogFace = Canvas(GetParam().face);
    HDC cjk = Canvas(kCjkFace);
    Draw(dialogFace, kChinese);
    Draw(cjk, kChinese);
    const PixelSet ink = canvases_.Ink(dialogFace);
    EXPECT_GT(ink.size(), 200u);
    EXPECT_EQ(ink, canvases_.Ink(cjk));
    EXPECT_EQ(TextExtent(dialogFace, kChinese), TextExtent(cjk, kChinese));

    // Latin letters stay the face's own: a mixed string measures as its parts.
    EXPECT_EQ(TextExtent(dialogFace, u"Setup 安装"), TextExtent(dialogFace, u"Setup ") + TextExtent(cjk, u"安装"));
    EXPECT_NE(TextExtent(dialogFace, u"Setup"), TextExtent(cjk, u"Setup"));
    // The face's height is its own, not the linked face's.
    EXPECT_NE(TextMetrics(dialogFace).tmHeight, TextMetrics(cjk).tmHeight);
    SIZE size{};
    ASSERT_TRUE(GetTextExtentPoint32W(dialogFace, kChinese, int(std::u16string_view(kChinese).size()), &size));
    EXPECT_EQ(size.cy, TextMetrics(dialogFace).tmHeight);
}
INSTANTIATE_TEST_SUITE_P(All, FontLinkDialogFace, testing::ValuesIn(kLinked),
                         [](const auto& info) { return std::string(info.param.name); });

// A face nothing is linked to draws the characters it lacks with its own
// default glyph, and GetGlyphIndicesW reports a linked face's missing
// characters as missing: linking serves drawing and measuring only.
TEST_F(FontLink, UnlinkedFaceAndGlyphIndicesKeepTheFacesOwnGlyphs) {
    HDC unlinked = Canvas(u"Courier New");
    HDC cjk = Canvas(kCjkFace);
    Draw(unlinked, kChinese);
    Draw(cjk, kChinese);
    EXPECT_NE(canvases_.Ink(unlinked), canvases_.Ink(cjk));

    HDC dialogFace = Canvas(u"MS Shell Dlg");
    WORD indices[3] = {};
    ASSERT_EQ(GetGlyphIndicesW(dialogFace, u"A安B", 3, indices, GGI_MARK_NONEXISTING_GLYPHS), 3u);
    EXPECT_NE(indices[0], 0xFFFF);
    EXPECT_EQ(indices[1], 0xFFFF);
    EXPECT_NE(indices[2], 0xFFFF);
}

// The machine's registry carries the links, one REG_MULTI_SZ per face.
TEST_F(FontLink, SystemLinkKeyLinksTheDialogFacesToTheCjkCollection) {
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, w32::kFontLinkKey, 0, KEY_READ, &key), ERROR_SUCCESS);
    WCHAR data[128] = {};
    DWORD size = sizeof(data), type = 0;
    EXPECT_EQ(RegQueryValueExW(key, u"MS Shell Dlg", nullptr, &type, reinterpret_cast<BYTE*>(data), &size),
              ERROR_SUCCESS);
    RegCloseKey(key);
    EXPECT_EQ(type, DWORD(REG_MULTI_SZ));
    const std::u16string entry = u"wqy-microhei.ttc,WenQuanYi Micro Hei";
    ASSERT_EQ(size, (entry.size() + 2) * sizeof(WCHAR));
    EXPECT_EQ(std::u16string(data, entry.size() + 2), entry + u'\0' + u'\0');
}

}  // namespace
}  // namespace tam::test
