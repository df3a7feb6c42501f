// The layout preview's picture for each layout, including layouts a
// DEVMODE or a favourite brings with an order, orientation or frame the
// page itself would not set.
#include <gtest/gtest.h>

#include <string>

#include "ui/ui/layoutpreview.h"

namespace tam::test {
namespace {

struct PreviewCase {
    const char* name;
    int multipleUp, pageOrder, orientation, border;
    int id;
};
const PreviewCase kPreviews[] = {
    {"OnePortrait", 1, 0, DMORIENT_PORTRAIT, 0, 888},
    {"OneLandscape", 1, 0, DMORIENT_LANDSCAPE, 0, 886},
    {"OneLandscapeFramed", 1, 3, DMORIENT_LANDSCAPE, 1, 886},
    {"TwoPortraitSecondOrder", 2, 1, DMORIENT_PORTRAIT, 0, 839},
    {"TwoLandscapeFramed", 2, 0, DMORIENT_LANDSCAPE, 1, 883},
    {"FourPortraitOrder2", 4, 2, DMORIENT_PORTRAIT, 0, 835},
    {"FourPortraitOrder5", 4, 5, DMORIENT_PORTRAIT, 0, 876},
    {"EightLandscapeOrder3", 8, 3, DMORIENT_LANDSCAPE, 0, 842},
    {"EightPortraitFramedOrder4", 8, 4, DMORIENT_PORTRAIT, 1, 795},
    {"SixteenLandscapeFramedOrder5", 16, 5, DMORIENT_LANDSCAPE, 1, 772},
    {"BookletPortrait", 22, 0, DMORIENT_PORTRAIT, 0, 1060},
    {"BookletLandscape", 22, 0, DMORIENT_LANDSCAPE, 0, 1058},
    // Orders outside the layout's own take its first order: a 2-page
    // layout has two, the booklet four, the others 2 to 5.
    {"BookletOrder5FramedLandscape", 22, 5, DMORIENT_LANDSCAPE, 1, 1058},
    {"TwoWithOrder2", 2, 2, DMORIENT_PORTRAIT, 0, 847},
    {"TwoWithOrder5", 2, 5, DMORIENT_LANDSCAPE, 1, 883},
    {"FourWithOrder0", 4, 0, DMORIENT_PORTRAIT, 0, 835},
    {"FourWithOrder6", 4, 6, DMORIENT_LANDSCAPE, 0, 830},
    {"SixteenWithNegativeOrder", 16, -3, DMORIENT_PORTRAIT, 1, 826},
    // An orientation other than landscape is portrait, a frame other than
    // 1 none, a count the page does not offer one page per sheet.
    {"OrientationZeroIsPortrait", 4, 2, 0, 0, 835},
    {"OrientationThreeIsPortrait", 1, 0, 3, 0, 888},
    {"FrameTwoIsNone", 4, 2, DMORIENT_PORTRAIT, 2, 835},
    {"ThreeUpShowsOnePage", 3, 2, DMORIENT_LANDSCAPE, 1, 886},
    {"ZeroUpShowsOnePage", 0, 0, DMORIENT_PORTRAIT, 0, 888},
};
class LayoutPreview : public testing::TestWithParam<PreviewCase> {};
TEST_P(LayoutPreview, PictureId) {
    const PreviewCase& c = GetParam();
    EXPECT_EQ(LayoutPreviewBitmapId(c.multipleUp, c.pageOrder, c.orientation, c.border), c.id);
}
INSTANTIATE_TEST_SUITE_P(All, LayoutPreview, testing::ValuesIn(kPreviews),
                         [](const testing::TestParamInfo<PreviewCase>& info) { return std::string(info.param.name); });

// Every layout the page can reach has a picture of its own.
TEST(LayoutPreviewIds, EveryReachableLayoutHasAPicture) {
    const int nups[] = {1, 2, 4, 8, 16, 22};
    for (int nup : nups)
        for (int order = -2; order <= 6; ++order)
            for (int orientation = 0; orientation <= 3; ++orientation)
                for (int border = -1; border <= 2; ++border)
                    EXPECT_NE(LayoutPreviewBitmapId(nup, order, orientation, border), 0)
                        << nup << " " << order << " " << orientation << " " << border;
}

}  // namespace
}  // namespace tam::test
