// The process's list of font faces for the watermark editor.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <set>
#include <string>

#include "ui/ui/fontfacelist.h"
#include "ui_fixture.h"

namespace {

class FontFaceListTest : public tam::test::UiModuleTest {
protected:
    void TearDown() override {
        FreeFontFaces();
        tam::test::UiModuleTest::TearDown();
    }
};

// Each name once, of the two kinds kept, ended inside its field; the
// TrueType names ordered by their code units (upper case before lower).
TEST_F(FontFaceListTest, FacesAreListedOnceAndTrueTypeOnesSorted) {
    FreeFontFaces();
    const auto faces = GetFontFaces();
    ASSERT_FALSE(faces.empty());
    std::set<std::u16string> seen;
    size_t trueType = 0;
    for (const FontFace& face : faces) {
        ASSERT_LT(std::find(face.name, face.name + ARRAYSIZE(face.name), u'\0'), face.name + ARRAYSIZE(face.name));
        EXPECT_TRUE(seen.insert(face.name).second) << "twice";
        EXPECT_TRUE(face.kind == FONT_FACE_TRUETYPE || face.kind == FONT_FACE_DEVICE);
        if (face.kind == FONT_FACE_TRUETYPE) ++trueType;
    }
    const auto sorted = SortedTrueTypeFaces();
    EXPECT_EQ(sorted.size(), trueType);
    EXPECT_TRUE(std::is_sorted(sorted.begin(), sorted.end()));
    // Kept for the process until freed, then enumerated again alike.
    FreeFontFaces();
    const auto again = GetFontFaces();
    ASSERT_EQ(again.size(), faces.size());
    for (size_t i = 0; i < faces.size(); ++i) EXPECT_EQ(std::u16string(again[i].name), std::u16string(faces[i].name));
}

}  // namespace
