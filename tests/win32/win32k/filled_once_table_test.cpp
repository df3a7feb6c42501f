// The table a realised font keeps its characters' glyphs and its glyphs'
// metrics in: a value is there once filled and stays the first one filled,
// whichever threads fill and read it at the same time.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "win32k/filledonce.h"

namespace w32 {
namespace {

struct Measure {
    long advance = 0;
    long box[4] = {};
};

TEST(FilledOnceTable, AValueIsFoundOnlyOnceFilledAndTheFirstOneStays) {
    FilledOnceTable<Measure> table;
    EXPECT_EQ(table.Find(0), nullptr);  // no room made yet
    table.Fill(0, Measure{1, {}});
    EXPECT_EQ(table.Find(0), nullptr);

    table.Resize(1000);
    EXPECT_EQ(table.Size(), 1000u);
    for (const size_t index : {size_t(0), size_t(255), size_t(256), size_t(999)}) {
        SCOPED_TRACE(index);
        EXPECT_EQ(table.Find(index), nullptr);
        table.Fill(index, Measure{long(index) + 1, {1, 2, 3, 4}});
        ASSERT_NE(table.Find(index), nullptr);
        EXPECT_EQ(table.Find(index)->advance, long(index) + 1);
        EXPECT_EQ(table.Find(index)->box[3], 4);
        table.Fill(index, Measure{-7, {}});
        EXPECT_EQ(table.Find(index)->advance, long(index) + 1);
    }
    // Neighbours in the same block are not filled with them.
    EXPECT_EQ(table.Find(1), nullptr);
    EXPECT_EQ(table.Find(998), nullptr);
    // Beyond the table nothing is kept.
    table.Fill(1000, Measure{5, {}});
    EXPECT_EQ(table.Find(1000), nullptr);
    EXPECT_EQ(table.Find(size_t(-1)), nullptr);
}

// Threads fill the same indexes in different orders while reading them: a
// reader finds either nothing or the whole value of its index.
TEST(FilledOnceTable, ThreadsFillingAndReadingSeeWholeValues) {
    constexpr size_t kSize = 5000;
    constexpr int kThreads = 6;
    FilledOnceTable<Measure> table;
    table.Resize(kSize);
    auto value = [](size_t index) {
        const long v = long(index) * 3 + 1;
        return Measure{v, {v, v + 1, v + 2, v + 3}};
    };
    std::atomic<int> torn{0}, missing{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (size_t step = 0; step < kSize; ++step) {
                const size_t index = (step * 7919 + size_t(t) * 613) % kSize;
                if (const Measure* seen = table.Find((index + 1) % kSize)) {
                    const Measure expected = value((index + 1) % kSize);
                    if (seen->advance != expected.advance || seen->box[3] != expected.box[3]) ++torn;
                }
                table.Fill(index, value(index));
                const Measure* filled = table.Find(index);
                if (!filled) ++missing;
                else if (filled->advance != value(index).advance || filled->box[0] != value(index).box[0]) ++torn;
            }
        });
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(torn, 0);
    EXPECT_EQ(missing, 0);
    for (size_t index = 0; index < kSize; ++index) {
        ASSERT_NE(table.Find(index), nullptr) << index;
        EXPECT_EQ(table.Find(index)->box[2], value(index).box[2]) << index;
    }
}

}  // namespace
}  // namespace w32
