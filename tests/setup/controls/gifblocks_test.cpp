// The GIF block walk: on whole files it finds the images giflib finds, with
// their places, delays and disposals; on data cut after any byte it finds
// the images whose blocks end before the cut and reads nothing past it.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "setup/controls/controls_fixture.h"
#include "setup/controls/gif_oracle.h"
#include "setup/controls/gifblocks.h"
#include "setup/res/resource.h"

namespace tam::test {
namespace {

struct GifFileCase {
    const char* name;
    UINT resource;  // in the tests' bitmap module; 0: the small animation
};
void PrintTo(const GifFileCase& c, std::ostream* os) { *os << c.name; }

const GifFileCase kGifFiles[] = {
    {"GuideUsb", IDR_GIF_GUIDE_USB},
    {"GuideWired", IDR_GIF_GUIDE_WIRED},
    {"GuideStill", IDR_GIF_GUIDE_WIFI},
    {"SmallAnimation", 0},
};

class GifBlocks : public ControlsTest, public testing::WithParamInterface<GifFileCase> {
protected:
    Bytes File() const { return GetParam().resource ? ResourceBytes(Bitmaps(), GetParam().resource) : SmallAnimation().Bytes(); }
};

TEST_P(GifBlocks, WholeFileAgreesWithGiflib) {
    const Bytes bytes = File();
    ASSERT_FALSE(bytes.empty());
    const auto oracle = GiflibFrames(bytes);
    ASSERT_TRUE(oracle.has_value());
    ASSERT_FALSE(oracle->empty());
    EXPECT_EQ(WalkedFrames(bytes), *oracle);
    GifBlockWalker walker;
    ASSERT_TRUE(walker.Start(bytes.data(), bytes.size()));
    EXPECT_EQ(walker.ScreenWidth(), bytes[6] | (bytes[7] << 8));
    EXPECT_EQ(walker.ScreenHeight(), bytes[8] | (bytes[9] << 8));
}

// Each cut keeps a leading part of the whole file's frames, all of them
// once only the trailer is missing.
TEST_P(GifBlocks, CutAtEveryByteFindsTheFramesBeforeTheCut) {
    const Bytes bytes = File();
    const std::vector<OracleFrame> whole = WalkedFrames(bytes);
    for (size_t cut = 0; cut <= bytes.size(); ++cut) {
        const Bytes prefix(bytes.begin(), bytes.begin() + cut);
        const std::vector<OracleFrame> found = WalkedFrames(prefix);
        ASSERT_LE(found.size(), whole.size()) << cut;
        EXPECT_TRUE(std::equal(found.begin(), found.end(), whole.begin())) << cut;
        if (cut + 1 >= bytes.size()) {
            EXPECT_EQ(found.size(), whole.size()) << cut;
        }
    }
}
INSTANTIATE_TEST_SUITE_P(All, GifBlocks, testing::ValuesIn(kGifFiles),
                         [](const auto& info) { return std::string(info.param.name); });

// Sub-blocks: a length byte and its bytes, up to a zero length byte.
struct SubBlockCase {
    const char* name;
    std::vector<uint8_t> bytes;
    size_t length;  // 0: they do not end inside the data
};
void PrintTo(const SubBlockCase& c, std::ostream* os) { *os << c.name; }

const SubBlockCase kSubBlocks[] = {
    {"TerminatorAlone", {0}, 1},
    {"TwoSubBlocks", {2, 'a', 'b', 1, 'c', 0, 9}, 6},
    {"NoTerminator", {2, 'a', 'b'}, 0},
    {"LengthPastTheEnd", {5, 'a', 'b', 0}, 0},
    {"Nothing", {}, 0},
};

class GifSubBlocks : public testing::TestWithParam<SubBlockCase> {};

TEST_P(GifSubBlocks, EndInsideTheData) {
    const SubBlockCase& c = GetParam();
    EXPECT_EQ(GifSubBlocksLength(c.bytes.data(), c.bytes.size(), 0), c.length);
}
INSTANTIATE_TEST_SUITE_P(All, GifSubBlocks, testing::ValuesIn(kSubBlocks),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tam::test
