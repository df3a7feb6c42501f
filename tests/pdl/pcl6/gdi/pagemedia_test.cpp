// The page-level commands: BeginPage with its media attributes, the page
// transform operators, EndPage, and the image and raster-pattern heads,
// byte for byte.
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <string>

#include "job_fixture.h"
#include "pcl6/gdi/output/pagemedia.h"
#include "pcl6/gdi/output/pjl.h"
#include "pcl6/gdi/page/layout.h"
#include "support/case_names.h"

namespace tam::test {
namespace {

// Fixture for the page-level writers: Job builds a job on its first page, and Media returns one
// BeginPage with its media and records two state values that the tests check after the bytes are
// taken.
class PageMedia : public JobTest {
protected:
    // A job of the default settings (A4 portrait, simplex, automatic source,
    // plain paper) on its first page, with `change` applied to the job's
    // copy of the settings and the PDEV.
    PDEV* Job(const std::function<void(PDEV*)>& change = {}) {
        // A failed enable gives nullptr; callers either ASSERT_NE on it or get an empty byte list
        // from Media, so a broken fixture fails the comparison instead of crashing.
        PDEV* pdev = EnableDefault();
        if (!pdev) return nullptr;
        OpenJob(pdev);
        // The page counter is set before `change` runs so a case can move to a later page, as
        // FirstPaperIsRecordedOnPageOneOnly does with page 2.
        pdev->Job.State.PageCounter = 1;
        if (change) change(pdev);
        return pdev;
    }

    // The bytes of BeginPage with its media for `change`.
    Bytes Media(const std::function<void(PDEV*)>& change = {}) {
        PDEV* pdev = Job(change);
        if (!pdev) return {};
        EXPECT_TRUE(Pxl_BeginPageMedia(pdev));
        // Both values are read right after Pxl_BeginPageMedia, before TakeOutput, so they show
        // what that one call left in the job state.
        lastHeaderLength_ = pdev->Job.State.Spool.HeaderLength;
        lastFirstPaper_ = pdev->Job.State.FirstPaper;
        return TakeOutput(pdev);
    }

    // Spool header length from the last Media call; in the A4 case it is 19 bytes of kPlain plus 8
    // for the size plus 1, giving 28.
    int lastHeaderLength_ = 0;
    // FirstPaper from the last Media call, compared against the paper the first sheet asked for.
    int lastFirstPaper_ = 0;
};

// The 19-byte head that default settings produce before the MediaSize; each expected string
// continues from it, and its trailing space lets the size bytes be appended directly.
constexpr char kPlain[] = "C0 00 F8 28 C0 01 F8 26 C8 C1 05 00 \"PLAIN\" F8 27 ";

TEST_F(PageMedia, A4PortraitOnPlainPaper) {
    EXPECT_EQ(HexText(Media()), HexText(Hex(std::string(kPlain) + "C8 C1 02 00 \"A4\" F8 25 43 61")));
    // Everything up to BeginPage, without PushGS.
    EXPECT_EQ(lastHeaderLength_, 28);
    EXPECT_EQ(lastFirstPaper_, DMPAPER_A4);
}

// A4 as a custom size of 4961 x 7016 dots is 2100.0 x 2970.0 tenths of a
// millimetre; the header length counts PushGS here.
TEST_F(PageMedia, CustomSizeInTenthsOfAMillimetre) {
    const Bytes bytes = Media([](PDEV* pdev) {
        RendDevmode& job = pdev->Job.JobDevmode;
        job.pub.dmPaperSize = 290;
        job.priv.CustomSizes[2].CustomPaperWidth600 = 4961;
        job.priv.CustomSizes[2].CustomPaperLength600 = 7016;
    });
    // The header length grows from 28 to 36: 19 head bytes, 9 and 2 for the custom size, 4 more,
    // then 1, and here the trailing byte is counted too.
    EXPECT_EQ(HexText(bytes), HexText(Hex(std::string(kPlain) + "D5 00 40 03 45 00 A0 39 45 F8 2F C0 02 F8 30 43 61")));
    EXPECT_EQ(lastHeaderLength_, 36);
    EXPECT_EQ(lastFirstPaper_, 290);
    // The expectations agree with 600 dpi: 4961 × 254 / 600 ≈ 2100.2 and 7016 × 254 / 600 ≈
    // 2970.1, both yielding the whole tenths shown.
    EXPECT_EQ(Pxl_DotsToTenthsMm(4961), 2100);
    EXPECT_EQ(Pxl_DotsToTenthsMm(7016), 2970);
}

// One row of the table below: a settings change, the expected bytes split into the part before the
// MediaSize and the part from it on, and the header length.
struct MediaCase {
    const char* name;
    std::function<void(PDEV*)> change;
    const char* head;     // the bytes before the MediaSize
    const char* size;     // MediaSize through PushGS
    int headerLength;
};

// Each row starts a fresh job through Media, so no setting carries over from one row to the next.
TEST_F(PageMedia, AttributesFollowTheSettings) {
    const MediaCase cases[] = {
        {"landscape turned by 180 degrees",
         [](PDEV* p) {
             p->Orientation = DMORIENT_LANDSCAPE;
             p->Job.State.PageTurn = 1;
         },
         "C0 03 F8 28 C0 01 F8 26 C8 C1 05 00 \"PLAIN\" F8 27", "C8 C1 02 00 \"A4\" F8 25 43 61", 28},
        {"portrait turned by 180 degrees", [](PDEV* p) { p->Job.State.PageTurn = 1; },
         "C0 02 F8 28 C0 01 F8 26 C8 C1 05 00 \"PLAIN\" F8 27", "C8 C1 02 00 \"A4\" F8 25 43 61", 28},
        {"long-edge duplex, portrait",
         [](PDEV* p) {
             // Binding 2 together with DMDUP_VERTICAL and DuplexAttributes adds 8 bytes to the
             // head, so the header length goes from 28 to 36.
             p->Job.JobDevmode.priv.DuplexBinding = 2;
             p->Job.JobDevmode.pub.dmDuplex = DMDUP_VERTICAL;
             p->Job.State.DuplexAttributes = 1;
         },
         "C0 00 F8 28 C0 01 F8 35 C0 00 F8 36 C0 01 F8 26 C8 C1 05 00 \"PLAIN\" F8 27",
         "C8 C1 02 00 \"A4\" F8 25 43 61", 36},
        {"long-edge duplex, landscape",
         [](PDEV* p) {
             p->Orientation = DMORIENT_LANDSCAPE;
             p->Job.JobDevmode.priv.DuplexBinding = 2;
             p->Job.JobDevmode.pub.dmDuplex = DMDUP_VERTICAL;
             p->Job.State.DuplexAttributes = 1;
         },
         "C0 01 F8 28 C0 00 F8 35 C0 00 F8 36 C0 01 F8 26 C8 C1 05 00 \"PLAIN\" F8 27",
         "C8 C1 02 00 \"A4\" F8 25 43 61", 36},
        {"short-edge duplex by the public setting, portrait",
         [](PDEV* p) {
             // Here the binding is left at its default and only the public setting picks short
             // edge; the added bytes differ from the long-edge portrait row only in their second
             // pair.
             p->Job.JobDevmode.pub.dmDuplex = DMDUP_HORIZONTAL;
             p->Job.State.DuplexAttributes = 1;
         },
         "C0 00 F8 28 C0 00 F8 35 C0 00 F8 36 C0 01 F8 26 C8 C1 05 00 \"PLAIN\" F8 27",
         "C8 C1 02 00 \"A4\" F8 25 43 61", 36},
        {"duplex on a sheet not marked for the binding",
         [](PDEV* p) { p->Job.JobDevmode.priv.DuplexBinding = 1; },
         "C0 00 F8 28 C0 01 F8 26 C8 C1 05 00 \"PLAIN\" F8 27", "C8 C1 02 00 \"A4\" F8 25 43 61", 28},
        {"manual duplex names no binding",
         [](PDEV* p) {
             // Binding 3 with DuplexAttributes set still produces the plain 28-byte head, so it
             // adds no duplex bytes.
             p->Job.JobDevmode.priv.DuplexBinding = 3;
             p->Job.State.DuplexAttributes = 1;
         },
         "C0 00 F8 28 C0 01 F8 26 C8 C1 05 00 \"PLAIN\" F8 27", "C8 C1 02 00 \"A4\" F8 25 43 61", 28},
        {"manual feed, labels", [](PDEV* p) {
             p->Job.JobDevmode.priv.FeedSource = 1;
             // The LABELS name is one byte longer than PLAIN, so the header length is 29 rather
             // than 28.
             p->Job.JobDevmode.priv.MediaIndex = 4;
         },
         "C0 00 F8 28 C0 02 F8 26 C8 C1 06 00 \"LABELS\" F8 27", "C8 C1 02 00 \"A4\" F8 25 43 61", 29},
        {"multi-purpose tray", [](PDEV* p) { p->Job.JobDevmode.priv.FeedSource = 2; },
         "C0 00 F8 28 C0 03 F8 26 C8 C1 05 00 \"PLAIN\" F8 27", "C8 C1 02 00 \"A4\" F8 25 43 61", 28},
        {"a source of no table row", [](PDEV* p) { p->Job.JobDevmode.priv.FeedSource = 7; },
         "C0 00 F8 28 C0 00 F8 26 C8 C1 05 00 \"PLAIN\" F8 27", "C8 C1 02 00 \"A4\" F8 25 43 61", 28},
        {"the page paper override", [](PDEV* p) { p->Job.JobDevmode.priv.PaperOverride = DMPAPER_LETTER; },
         "C0 00 F8 28 C0 01 F8 26 C8 C1 05 00 \"PLAIN\" F8 27", "C8 C1 06 00 \"LETTER\" F8 25 43 61", 32},
        {"A5 fed long edge first",
         [](PDEV* p) {
             p->Job.JobDevmode.pub.dmPaperSize = DMPAPER_A5;
             p->Job.JobDevmode.priv.A5FeedFlags[0] = 1;
             p->Job.JobDevmode.priv.A5FeedFlags[1] = 1;
         },
         "C0 00 F8 28 C0 01 F8 26 C8 C1 05 00 \"PLAIN\" F8 27", "C8 C1 03 00 \"A5L\" F8 25 43 61", 29},
        {"A5 with one long-edge flag",
         [](PDEV* p) {
             p->Job.JobDevmode.pub.dmPaperSize = DMPAPER_A5;
             // One flag alone is not enough: A5 stays A5, while the row above, with both flags
             // set, writes A5L.
             p->Job.JobDevmode.priv.A5FeedFlags[0] = 1;
         },
         "C0 00 F8 28 C0 01 F8 26 C8 C1 05 00 \"PLAIN\" F8 27", "C8 C1 02 00 \"A5\" F8 25 43 61", 28},
    };
    for (const MediaCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes bytes = Media(c.change);
        // The head strings have no trailing space, so one is inserted before the size part when
        // they are joined.
        EXPECT_EQ(HexText(bytes), HexText(Hex(std::string(c.head) + " " + c.size)));
        EXPECT_EQ(lastHeaderLength_, c.headerLength);
    }
}

// The paper the sheets ask for: the job's paper, replaced by the page
// paper override and then by the output paper override, the last one set
// winning. The PJL header names the same paper as every BeginPage, and the
// job's first paper is the one its first sheet asked for.
struct PaperCase {
    const char* name;
    short paper;
    short pageOverride;
    short outputOverride;
    bool a5LongEdge;
    const char* pjlPaper;
    const char* mediaSize;  // null: a custom size
    int firstPaper;
};
void PrintTo(const PaperCase& c, std::ostream* os) { *os << tam::test::CaseName(c.name); }
// In the 500 row the fixture substitutes LETTER for the missing paper, yet the A4 output override
// wins; in the last row the custom 290 replaces the page override LETTER.
const PaperCase kMediaPapers[] = {
    {"the job's paper", DMPAPER_A4, 0, 0, false, "A4", "A4", DMPAPER_A4},
    {"the page override", DMPAPER_A4, DMPAPER_LETTER, 0, false, "LETTER", "LETTER", DMPAPER_LETTER},
    {"the output override", DMPAPER_A4, 0, DMPAPER_LEGAL, false, "LEGAL", "LEGAL", DMPAPER_LEGAL},
    {"the output override after the page override", DMPAPER_A4, DMPAPER_LETTER, DMPAPER_LEGAL, false, "LEGAL",
     "LEGAL", DMPAPER_LEGAL},
    {"the output override of a paper the model lacks", 500, 0, DMPAPER_A4, false, "A4", "A4", DMPAPER_A4},
    {"A5 output fed long edge first", DMPAPER_A4, 0, DMPAPER_A5, true, "A5L", "A5L", DMPAPER_A5},
    {"A5 output fed short edge first", DMPAPER_A4, 0, DMPAPER_A5, false, "A5", "A5", DMPAPER_A5},
    {"A5 long edge first overridden by A4", DMPAPER_A5, 0, DMPAPER_A4, true, "A4", "A4", DMPAPER_A4},
    {"a custom output paper", DMPAPER_A4, DMPAPER_LETTER, 290, false, "CUSTOM", nullptr, 290},
};

// Parameterised over kMediaPapers; each instance builds its own job through the inherited Job.
class PaperOfTheSheets : public PageMedia, public testing::WithParamInterface<PaperCase> {};

TEST_P(PaperOfTheSheets, HeaderAndBeginPageNameOnePaper) {
    const PaperCase& c = GetParam();
    PDEV* pdev = Job([&](PDEV* p) {
        RendDevmode& job = p->Job.JobDevmode;
        job.pub.dmPaperSize = c.paper;
        job.priv.PaperOverride = c.pageOverride;
        job.priv.OutputPaperOverride = c.outputOverride;
        // Both A5 flags are set or cleared together, since a single flag leaves A5 short edge
        // first.
        job.priv.A5FeedFlags[0] = job.priv.A5FeedFlags[1] = c.a5LongEdge ? 1 : 0;
        // These sizes are used only when the final paper is 290; the expectations at 217 match
        // 4724 × 254 / 600 ≈ 1999.8 and 5905 × 254 / 600 ≈ 2499.8, rounded.
        job.priv.CustomSizes[2].CustomPaperWidth600 = 4724;
        job.priv.CustomSizes[2].CustomPaperLength600 = 5905;
        // The country's paper took the place of a paper the model lacks.
        if (c.paper == 500) p->Job.State.Layout.SubstitutedPaper = DMPAPER_LETTER;
    });
    ASSERT_NE(pdev, nullptr);
    // The full session, page, end page, data-source close and end-of-job sequence gives DecodeJob
    // a complete job, so both the PJL value and BeginPage can be read from one decoded result.
    ASSERT_TRUE(Pxl_BeginSession(pdev));
    ASSERT_TRUE(Pxl_BeginPageMedia(pdev));
    ASSERT_TRUE(Pxl_EndPage(pdev, 1));
    ASSERT_TRUE(Pxl_CloseDataSource(pdev));
    ASSERT_TRUE(Pjl_WriteEndOfJob(pdev));
    const Bytes bytes = TakeOutput(pdev);
    const job::DecodedJob decoded = job::DecodeJob(std::span<const uint8_t>(bytes.data(), bytes.size()));
    ASSERT_TRUE(decoded.Ok()) << Problems(decoded);
    EXPECT_EQ(decoded.PjlValue("PAPER"), c.pjlPaper);
    const job::Operator* begin = decoded.First("BeginPage");
    ASSERT_NE(begin, nullptr);
    // A named size and a custom size exclude each other: each branch checks that the other
    // attribute is absent.
    if (c.mediaSize) {
        EXPECT_EQ(begin->Text("MediaSize"), c.mediaSize);
        EXPECT_FALSE(begin->Has("CustomMediaSize"));
    } else {
        EXPECT_FALSE(begin->Has("MediaSize"));
        EXPECT_EQ(begin->Number("CustomMediaSize", 0), 2000.0);
        EXPECT_EQ(begin->Number("CustomMediaSize", 1), 2500.0);
    }
    // FirstPaper is read after the whole job, so it also shows that EndPage and the job end leave
    // it unchanged.
    EXPECT_EQ(pdev->Job.State.FirstPaper, c.firstPaper);
}

INSTANTIATE_TEST_SUITE_P(All, PaperOfTheSheets, testing::ValuesIn(kMediaPapers), tam::test::CaseNames());

// The settings check keeps the paper type within the seven types the job
// can name; a type beyond them that reaches the job anyway (7 to 11 are
// media the user interface knows but the printer's language does not) is
// sent as plain paper, in the PJL header and in BeginPage alike.
TEST_F(PageMedia, PaperTypesBeyondTheTableAreSentAsPlain) {
    // These cover the first type past the table (7), the last of the known extras (11), a negative
    // value, and the largest INT16, all of which should come out as PLAIN.
    const int types[] = {7, 11, -1, 0x7FFF};
    for (int type : types) {
        SCOPED_TRACE("paper type " + std::to_string(type));
        // Every value in `types` fits in INT16, so the cast keeps each one unchanged.
        PDEV* pdev = Job([&](PDEV* p) { p->Job.JobDevmode.priv.MediaIndex = INT16(type); });
        ASSERT_NE(pdev, nullptr);
        ASSERT_TRUE(Pxl_BeginSession(pdev));
        ASSERT_TRUE(Pxl_BeginPageMedia(pdev));
        ASSERT_TRUE(Pxl_EndPage(pdev, 1));
        const Bytes bytes = TakeOutput(pdev);
        const job::DecodedJob decoded = job::DecodeJob(std::span<const uint8_t>(bytes.data(), bytes.size()));
        EXPECT_EQ(decoded.PjlValue("PAPERTYPE"), "PLAIN");
        const job::Operator* begin = decoded.First("BeginPage");
        ASSERT_NE(begin, nullptr);
        EXPECT_EQ(begin->Text("MediaType"), "PLAIN");
        // Closing the job ends each iteration so that the next Job call opens a new one.
        CloseJob();
    }
}

TEST_F(PageMedia, FirstPaperIsRecordedOnPageOneOnly) {
    Media([](PDEV* p) {
        // Setting page 2 means BeginPageMedia must not record the job's A4, so the preset LETTER
        // survives.
        p->Job.State.PageCounter = 2;
        p->Job.State.FirstPaper = DMPAPER_LETTER;
    });
    EXPECT_EQ(lastFirstPaper_, DMPAPER_LETTER);
}

TEST_F(PageMedia, TransformEndPageAndImageHeads) {
    PDEV* pdev = Job();
    ASSERT_NE(pdev, nullptr);
    struct Case {
        const char* name;
        std::function<BOOL(PDEV*)> write;
        const char* bytes;
    };
    // The cases run in order on one PDEV, and each TakeOutput empties the output so every writer
    // is compared alone; arguments appear little-endian, e.g. 96 and -5 as 60 00 FB FF, 270 as 0E
    // 01, and 0x12345 as 45 23 01 00.
    const Case cases[] = {
        {"origin", [](PDEV* p) { return Pxl_SetPageOrigin(p, 96, -5); }, "D3 60 00 FB FF F8 2A 75"},
        {"rotation", [](PDEV* p) { return Pxl_SetPageRotation(p, 270); }, "C3 0E 01 F8 29 76"},
        {"unscaled", [](PDEV* p) { return Pxl_SetPageScale(p, FALSE); },
         "D5 00 00 80 3F 00 00 80 3F F8 2B 77"},
        {"end page", [](PDEV* p) { return Pxl_EndPage(p, 3); }, "C1 03 00 F8 31 44"},
        {"image", [](PDEV* p) { return Pxl_BeginImage(p, 1, 2, 10, 20, 300, 200, 150, 100); },
         "D3 0A 00 14 00 F8 4C 6B C0 01 F8 64 C0 02 F8 62 C1 96 00 F8 6C C1 64 00 F8 6B D1 2C 01 C8 00 F8 67 B0"},
        {"image rows", [](PDEV* p) { return Pxl_ReadImage(p, 16, 8, 3, 0x12345); },
         "C1 10 00 F8 6D C1 08 00 F8 63 C0 03 F8 65 B1 FA 45 23 01 00"},
        {"raster pattern", [](PDEV* p) { return Pxl_BeginRastPattern(p, 0, 0, 8, 8, 16, 16, 9, 1); },
         "C0 00 F8 64 C0 00 F8 62 C1 08 00 F8 6C C1 08 00 F8 6B D1 10 00 10 00 F8 67 C3 09 00 F8 69 C0 01 F8 68 B3"},
        {"raster pattern rows", [](PDEV* p) { return Pxl_ReadRastPattern(p, 8); },
         "C1 00 00 F8 6D C1 08 00 F8 63 C0 00 F8 65 B4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(c.write(pdev));
        EXPECT_EQ(HexText(TakeOutput(pdev)), HexText(Hex(c.bytes)));
    }
    // The image row head is exactly 20 bytes: the caller's data follows.
    EXPECT_EQ(Hex("C1 10 00 F8 6D C1 08 00 F8 63 C0 03 F8 65 B1 FA 45 23 01 00").size(), 20u);
}

// The scaled form takes the page layout's pair: here four pages per sheet
// at half size.
TEST_F(PageMedia, ScaledPageTakesTheLayoutScale) {
    PDEV* pdev = Job([](PDEV* p) {
        LayoutState& layout = p->Job.State.Layout;
        // Only ShiftScale differs from 1.0, so the pair written is 0.5 on both axes, which is 00
        // 00 00 3F as a little-endian IEEE float; the unscaled form writes 1.0, which is 00 00 80
        // 3F.
        layout.ScaleX = layout.ScaleY = 1.0;
        layout.BookletScale = 1.0;
        layout.ShiftScale = 0.5;
    });
    ASSERT_NE(pdev, nullptr);
    EXPECT_TRUE(Pxl_SetPageScale(pdev, TRUE));
    EXPECT_EQ(HexText(TakeOutput(pdev)), "D5 00 00 00 3F 00 00 00 3F F8 2B 77");
}

TEST_F(PageMedia, WritersFailOnceTheOutputFailed) {
    // The error flag is set before anything is written, so every writer below must refuse and the
    // output must stay empty.
    PDEV* pdev = Job([](PDEV* p) { p->Job.JobFlags |= JOBF_OUTPUT_ERROR; });
    ASSERT_NE(pdev, nullptr);
    EXPECT_FALSE(Pxl_BeginPageMedia(pdev));
    EXPECT_FALSE(Pxl_EndPage(pdev, 1));
    EXPECT_FALSE(Pxl_SetPageOrigin(pdev, 0, 0));
    EXPECT_TRUE(TakeOutput(pdev).empty());
}

TEST(PageMediaTables, SourcesAndRotationRule) {
    EXPECT_EQ(Pxl_MediaSource(0), PXL_MEDIA_SOURCE_AUTO);
    EXPECT_EQ(Pxl_MediaSource(1), PXL_MEDIA_SOURCE_MANUAL);
    EXPECT_EQ(Pxl_MediaSource(2), PXL_MEDIA_SOURCE_MULTIPURPOSE);
    // Source 3 and the negative source both map to the default, as source 7 does in the media
    // table above.
    EXPECT_EQ(Pxl_MediaSource(3), PXL_MEDIA_SOURCE_DEFAULT);
    EXPECT_EQ(Pxl_MediaSource(-1), PXL_MEDIA_SOURCE_DEFAULT);

    // rule x orientation: 0 never, 1 landscape pages, 2 portrait pages, 3 always.
    const BOOL expected[4][2] = {{FALSE, FALSE}, {FALSE, TRUE}, {TRUE, FALSE}, {TRUE, TRUE}};
    // The loop indexes `expected` with orientation minus one, where 1 is DMORIENT_PORTRAIT and 2
    // is DMORIENT_LANDSCAPE; for example, rule 1 gives FALSE for portrait and TRUE for landscape.
    static PDEV pdev;  // zero-filled; only the orientation and the rule are read
    for (int rule = 0; rule < 4; ++rule)
        for (int orientation = 1; orientation <= 2; ++orientation) {
            pdev.Orientation = INT16(orientation);
            pdev.Job.JobDevmode.priv.Rotate180Mode = BYTE(rule);
            EXPECT_EQ(Job_RotationApplies(&pdev), expected[rule][orientation - 1])
                << "rule " << rule << " orientation " << orientation;
        }
    // A null PDEV gives FALSE instead of being dereferenced.
    EXPECT_FALSE(Job_RotationApplies(nullptr));
}

}  // namespace
}  // namespace tam::test
