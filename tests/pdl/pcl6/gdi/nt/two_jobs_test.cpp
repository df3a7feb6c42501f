// Two documents printed at once on two device contexts of one process, their
// calls interleaved as two applications (or two threads of one) interleave
// them. A job keeps all its page state in its own PDEV, so each job prints
// exactly as it prints alone.
#include <gtest/gtest.h>
#include <windows.h>

#include <vector>

#include "print_fixture.h"

namespace tam::test {
namespace {

class TwoJobs : public PrintTest {
protected:
    // A device context whose jobs print booklets.
    HDC BookletDc() {
        HDC dc = Create(Settings());
        EXPECT_NE(dc, nullptr) << GetLastError();
        // The user interface sets no booklet: the rendering settings are set here.
        if (dc) PdevOf(dc)->Devmode.priv.BookletOn = 1;
        return dc;
    }

    // Prints the next page of a document on `dc` on the paper given, taken
    // by ResetDCW before the page.
    void PrintPage(HDC dc, short paper) {
        UiDevmode settings = Settings();
        settings.pub.dmPaperSize = paper;
        EXPECT_NE(ResetDCW(dc, &settings.pub), nullptr) << GetLastError();
        EXPECT_GT(StartPage(dc), 0) << GetLastError();
        Rectangle(dc, 300, 300, 1500, 900);
        EXPECT_GT(EndPage(dc), 0) << GetLastError();
    }
};

// Booklets of pages of two sizes: each page size gets its own booklet scale
// when the pages are placed on the folded sheets at the end of the job. The
// second job's first page has the size the first job placed last.
TEST_F(TwoJobs, InterleavedBookletsEachPlaceTheirPagesAsAlone) {
    const std::vector<short> first = {DMPAPER_A4, DMPAPER_LETTER};
    const std::vector<short> second = {DMPAPER_LETTER, DMPAPER_A4};

    // The second document alone.
    HDC alone = BookletDc();
    ASSERT_NE(alone, nullptr);
    const DWORD aloneJob = StartDocument(alone);
    ASSERT_NE(aloneJob, 0u);
    for (short paper : second) PrintPage(alone, paper);
    ASSERT_EQ(EndDoc(alone), 1);
    const std::vector<BYTE> expected = JobBytes(aloneJob);
    ASSERT_FALSE(expected.empty());

    // Both at once: their pages in turn, the first job ended first.
    HDC a = BookletDc();
    HDC b = BookletDc();
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    const DWORD jobA = StartDocument(a);
    const DWORD jobB = StartDocument(b);
    ASSERT_NE(jobA, 0u);
    ASSERT_NE(jobB, 0u);
    for (size_t page = 0; page < first.size(); ++page) {
        PrintPage(a, first[page]);
        PrintPage(b, second[page]);
    }
    ASSERT_EQ(EndDoc(a), 1);
    ASSERT_EQ(EndDoc(b), 1);

    const std::vector<Sheet> aloneSheets = Sheets(Decode(aloneJob));
    const std::vector<Sheet> sheets = Sheets(Decode(jobB));
    ASSERT_EQ(sheets.size(), aloneSheets.size());
    for (size_t side = 0; side < sheets.size(); ++side) {
        ASSERT_EQ(sheets[side].placements.size(), aloneSheets[side].placements.size()) << side;
        for (size_t i = 0; i < sheets[side].placements.size(); ++i) {
            const Placement& got = sheets[side].placements[i];
            const Placement& want = aloneSheets[side].placements[i];
            EXPECT_EQ(got.originX, want.originX) << side << "/" << i;
            EXPECT_EQ(got.originY, want.originY) << side << "/" << i;
            EXPECT_EQ(got.angle, want.angle) << side << "/" << i;
            EXPECT_DOUBLE_EQ(got.scaleX, want.scaleX) << side << "/" << i;
            EXPECT_DOUBLE_EQ(got.scaleY, want.scaleY) << side << "/" << i;
        }
    }
    EXPECT_EQ(JobBytes(jobB), expected);
}

}  // namespace
}  // namespace tam::test
