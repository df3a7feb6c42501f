// The N-up and paper-source lists' positions and their DEVMODE values.
#include <gtest/gtest.h>

#include "devmode_test_support.h"
#include "ui/ui/choicemaps.h"

namespace {

// Positions 0 to 5 map to 1, 2, 4, 8, 16 and 22 pages and back again. Any other position gives 1,
// and any other page count gives position 0.
TEST(ChoiceMaps, NupAndListIndexGoBothWaysAndAnythingElseIsOnePage) {
    const int nups[] = {1, 2, 4, 8, 16, 22};
    for (int index = 0; index < 6; ++index) {
        EXPECT_EQ(ListIndexToNup(index), nups[index]) << index;
        EXPECT_EQ(NupToListIndex(nups[index]), index) << index;
    }
    for (int index : {-1, 6, 7}) EXPECT_EQ(ListIndexToNup(index), 1) << index;
    for (int nup : {0, 3, 6, 9, 32}) EXPECT_EQ(NupToListIndex(nup), 0) << nup;
}

// Positions 0, 1 and 2 set DMBIN_AUTO, DMBIN_MANUAL and DMBIN_UPPER.
TEST(ChoiceMaps, SourceIndexSetsTheDefaultSourceOnlyForTheThreeSources) {
    auto context = devmode_test::MakeContext();
    const struct {
        int index;
        short source;
    } sources[] = {{0, DMBIN_AUTO}, {1, DMBIN_MANUAL}, {2, DMBIN_UPPER}};
    for (const auto& s : sources) {
        // Preset to 99 so that each expected value proves a write took place.
        context->pub->dmDefaultSource = 99;
        SetDefaultSourceByIndex(s.index, context.get());
        EXPECT_EQ(context->pub->dmDefaultSource, s.source) << s.index;
    }
    for (int index : {3, -1}) {
        // For positions 3 and -1, the preset DMBIN_MANUAL must survive unchanged.
        context->pub->dmDefaultSource = DMBIN_MANUAL;
        SetDefaultSourceByIndex(index, context.get());
        EXPECT_EQ(context->pub->dmDefaultSource, DMBIN_MANUAL) << index;
    }
}

}  // namespace
