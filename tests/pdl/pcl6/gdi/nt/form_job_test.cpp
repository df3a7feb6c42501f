// Overlay forms through GDI on "Korvan Laser": a job with overlay mode 2
// records its first page into "<forms folder>\<name>.dfd" instead of
// printing; a job with overlay mode 1 has that page merged under each of
// its pages, placed by the form's position and turned as the form and the
// page ask. The user interface sets no overlay yet, so the tests set the
// rendering settings of the DC's PDEV before its document starts.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "pcl6/gdi/spool/forms.h"
#include "pcl6/intrface/privescape.h"
#include "print_fixture.h"
#include "user32/scripteduser.h"

namespace tam::test {
namespace {

constexpr char16_t kFormFile[] = u"C:\\Users\\Public\\Brevant\\Form\\logo.dfd";

class Forms : public PrintTest {
protected:
    // A DC whose jobs record (mode 2) or merge (mode 1) the form "logo".
    HDC FormDc(int mode, int position = 0, int rotate180 = 0) {
        HDC dc = Create(Settings());
        EXPECT_NE(dc, nullptr);
        if (!dc) return nullptr;
        PDEV* pdev = PdevOf(dc);
        pdev->Devmode.priv.OverlayMode = BYTE(mode);
        pdev->Devmode.priv.FormPosition = BYTE(position);
        pdev->Devmode.priv.Rotate180Mode = BYTE(rotate180);
        lstrcpynW(pdev->Devmode.priv.FormName, u"logo", 256);
        return dc;
    }

    // Prints `pages` pages, each with a filled ellipse, on `dc`.
    static Printed PrintDrawn(HDC dc, int pages) {
        Printed printed;
        printed.jobId = StartDocument(dc);
        for (int page = 0; page < pages; ++page) {
            EXPECT_GT(StartPage(dc), 0);
            Ellipse(dc, 600, 600, 1800, 1200);
            EXPECT_GT(EndPage(dc), 0);
        }
        printed.endDoc = EndDoc(dc);
        return printed;
    }

    std::vector<BYTE> FormBytes() const {
        std::ifstream in(HostPath(kFormFile), std::ios::binary);
        return std::vector<BYTE>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    static int PageEnds(const std::vector<BYTE>& bytes, size_t from) {
        int count = 0;
        for (size_t i = from; i + 6 <= bytes.size(); ++i)
            count += bytes[i] == 0xC1 && bytes[i + 3] == 0xF8 && bytes[i + 4] == 0x31 && bytes[i + 5] == 0x44;
        return count;
    }
};

TEST_F(Forms, ARecordedFormHoldsItsMarkerHeaderAndTheFirstPageOnly) {
    HDC dc = FormDc(2, 3);
    const Printed printed = PrintDrawn(dc, 3);
    EXPECT_EQ(printed.endDoc, 1);
    // The pages went into the form, not to the printer.
    EXPECT_TRUE(JobBytes(printed.jobId).empty());
    const std::vector<BYTE> bytes = FormBytes();
    ASSERT_GT(bytes.size(), size_t(FORM_DATA_OFFSET));
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + FORM_MARKER_SIZE), "K731MOverlayStart");
    OverlayFormHeader header;
    std::memcpy(&header, bytes.data() + FORM_HEADER_OFFSET, sizeof(header));
    EXPECT_EQ(header.PaperSize, DMPAPER_A4);
    EXPECT_EQ(header.Orientation, 1);
    EXPECT_EQ(header.Rotated, 0);
    EXPECT_EQ(header.Position, 3);
    EXPECT_EQ(header.FormWidth, 0);
    EXPECT_EQ(header.FormHeight, 0);
    EXPECT_EQ(header.PartLength, 0);
    EXPECT_EQ(PageEnds(bytes, FORM_DATA_OFFSET), 1);
}

struct MergeCase {
    const char* name;
    int position;
    bool turned;     // recorded on a page turned by 180 degrees, merged upright
    int x, y, angle; // the form's placement on an A4 page (4960 x 7008, margin 96)
};
void PrintTo(const MergeCase& c, std::ostream* os) { *os << c.name; }

const MergeCase kMerges[] = {
    {"TopLeft", 0, false, 96, 96, 0},          {"TopRight", 1, false, 4864, 96, 0},
    {"BottomLeft", 2, false, 96, 6912, 0},     {"BottomRight", 3, false, 4864, 6912, 0},
    {"Middle", 4, false, 2384, 3408, 0},       {"TurnedTopLeft", 0, true, 4768, 6816, 180},
    {"TurnedTopRight", 1, true, 96, 6816, 180}, {"TurnedBottomLeft", 2, true, 4768, 96, 180},
    {"TurnedBottomRight", 3, true, 96, 96, 180}, {"TurnedMiddle", 4, true, 2384, 3408, 180},
};

class FormMerge : public Forms, public testing::WithParamInterface<MergeCase> {};

TEST_P(FormMerge, TheFormsPageIsUnderEveryPageAtItsPlace) {
    const MergeCase& c = GetParam();
    ASSERT_EQ(PrintDrawn(FormDc(2, c.position, c.turned ? 3 : 0), 1).endDoc, 1);
    HDC dc = FormDc(1);
    Printed printed;
    printed.jobId = StartDocument(dc);
    for (int page = 0; page < 2; ++page) {
        EXPECT_GT(StartPage(dc), 0);
        EXPECT_GT(EndPage(dc), 0);  // empty pages: what they show is the form's
    }
    EXPECT_EQ(EndDoc(dc), 1);
    const job::DecodedJob decoded = Decode(printed.jobId);
    ExpectJobFrame(decoded);
    const std::vector<Sheet> sheets = Sheets(decoded);
    ASSERT_EQ(sheets.size(), 2u);
    for (const Sheet& sheet : sheets) {
        ASSERT_EQ(sheet.placements.size(), 2u);
        // The form first, then the page itself where it always is.
        EXPECT_EQ(sheet.placements[0].originX, c.x);
        EXPECT_EQ(sheet.placements[0].originY, c.y);
        EXPECT_EQ(sheet.placements[0].angle, c.angle);
        EXPECT_EQ(sheet.placements[1].originX, 96);
        EXPECT_EQ(sheet.placements[1].originY, 96);
    }
    // The form's ellipse is on both pages.
    EXPECT_EQ(decoded.Find("PaintPath").size(), 2u);
}
INSTANTIATE_TEST_SUITE_P(All, FormMerge, testing::ValuesIn(kMerges),
                         [](const auto& info) { return std::string(info.param.name); });

// A form page with a page part: a program brackets part of the page with
// escapes 0x5006 and 0x5007 and names its cell with 0x5008; the merge sends
// the page up to the part, the part at the cell's own place, then the rest
// of the page, and every font the form downloaded leaves the printer with
// it, so that the page merged onto downloads its own fonts afresh.
struct PartCase {
    const char* name;
    bool throughSpoolFile;  // the recorded page is stored before it reaches the form
};
void PrintTo(const PartCase& c, std::ostream* os) { *os << c.name; }
const PartCase kPartCases[] = {{"Direct", false}, {"ThroughSpoolFile", true}};

class FormParts : public Forms, public testing::WithParamInterface<PartCase> {
protected:
    // Records a form of two pages (only the first makes the form), each
    // with an ellipse, a page part holding a text at cell (300, 200), and a
    // rectangle behind the part; the second page's part is longer.
    void RecordFormWithPart() {
        HDC dc = FormDc(2);
        ASSERT_NE(dc, nullptr);
        PDEV* pdev = PdevOf(dc);
        pdev->Devmode.priv.Header.Items[0].Value = 1;  // the part is cell 0's
        if (GetParam().throughSpoolFile) pdev->Devmode.priv.OppositeOrder = 1;
        SetBkMode(dc, TRANSPARENT);
        ASSERT_NE(StartDocument(dc), 0u);
        for (LPCWSTR text : {u"Part", u"A much longer part of the page"}) {
            ASSERT_GT(StartPage(dc), 0);
            Ellipse(dc, 600, 600, 1800, 1200);
            EXPECT_GT(ExtEscape(dc, ESCAPE_BEGIN_PAGE_PART, 0, nullptr, 0, nullptr), 0);
            const CellIndexRecord cell{0, 300, 200};
            EXPECT_GT(ExtEscape(dc, ESCAPE_SET_CELL_INDEX, sizeof(cell), reinterpret_cast<LPCSTR>(&cell), 0, nullptr),
                      0);
            EXPECT_TRUE(TextOutW(dc, 100, 100, text, lstrlenW(text)));
            EXPECT_GT(ExtEscape(dc, ESCAPE_END_PAGE_PART, 0, nullptr, 0, nullptr), 0);
            Rectangle(dc, 600, 1500, 1800, 2100);
            ASSERT_GT(EndPage(dc), 0);
        }
        ASSERT_EQ(EndDoc(dc), 1);
    }
};

TEST_P(FormParts, TheMergedPageCarriesThePartTheRestOfTheFormAndItsOwnText) {
    RecordFormWithPart();
    HDC dc = FormDc(1);
    ASSERT_NE(dc, nullptr);
    SetBkMode(dc, TRANSPARENT);
    Printed printed;
    printed.jobId = StartDocument(dc);
    for (int page = 0; page < 2; ++page) {
        ASSERT_GT(StartPage(dc), 0);
        EXPECT_TRUE(TextOutW(dc, 100, 3000, u"Page", 4));
        ASSERT_GT(EndPage(dc), 0);
    }
    ASSERT_EQ(EndDoc(dc), 1);
    // Decodes whole: no stray bytes, no font downloaded twice or used unknown.
    const job::DecodedJob decoded = Decode(printed.jobId);
    ExpectJobFrame(decoded);
    const std::vector<Sheet> sheets = Sheets(decoded);
    ASSERT_EQ(sheets.size(), 2u);
    for (const Sheet& sheet : sheets) {
        // The form, its part at the cell's place, the form again for the
        // rest of its page, then the page itself.
        ASSERT_EQ(sheet.placements.size(), 4u);
        EXPECT_EQ(sheet.placements[0].originX, 96);
        EXPECT_EQ(sheet.placements[1].originX, 96 + 300);
        EXPECT_EQ(sheet.placements[1].originY, 96 + 200);
        EXPECT_EQ(sheet.placements[2].originX, 96);
        EXPECT_EQ(sheet.placements[2].originY, 96);
        EXPECT_EQ(sheet.placements[3].originX, 96);
    }
    for (const auto& [first, last] : decoded.Pages()) {
        int texts = 0, paints = 0;
        for (size_t i = first; i <= last; ++i) {
            texts += decoded.ops[i].name == "Text";
            paints += decoded.ops[i].name == "PaintPath";
        }
        EXPECT_EQ(texts, 2);   // the part's and the page's
        EXPECT_EQ(paints, 2);  // the form's ellipse and its rectangle
    }
}
INSTANTIATE_TEST_SUITE_P(All, FormParts, testing::ValuesIn(kPartCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Forms, AMissingFormPrintsThePagesWithoutIt) {
    const Printed printed = PrintDrawn(FormDc(1), 2);
    EXPECT_EQ(printed.endDoc, 1);
    const std::vector<Sheet> sheets = Sheets(Decode(printed.jobId));
    ASSERT_EQ(sheets.size(), 2u);
    for (const Sheet& sheet : sheets) EXPECT_EQ(sheet.placements.size(), 1u);
}

TEST_F(Forms, AFolderThatCannotBeMadeIsToldAndTheJobGoesOn) {
    // The public folder lies below a file, so the forms folder cannot be made.
    std::ofstream(HostPath(u"C:\\blocked")) << "a file";
    const std::u16string blocked = u"C:\\blocked\\Public";
    machine().SetEnvironment(u"PUBLIC", &blocked);
    std::vector<std::string> reports;
    Printed printed;
    {
        // An answer the box never used is reported when the user goes.
        w32::ScriptedUser user([&](const std::string& report) { reports.push_back(report); });
        user.AnswerMessageBox(u"Overlay form", IDCANCEL);
        printed = PrintDrawn(FormDc(2), 1);
        EXPECT_TRUE(user.UnansweredDialogs().empty());
    }
    EXPECT_EQ(printed.endDoc, 1);
    EXPECT_TRUE(reports.empty()) << reports.front();
    EXPECT_EQ(GetFileAttributesW(kFormFile), INVALID_FILE_ATTRIBUTES);
}

// The job's copy of the settings is the device context's settings with the
// job's own changes: a recorded form is one-sided, and the job keeps the
// form's full path in its own state. The device context's settings stay
// as the application gave them, and the escape that reads the enabled
// duplex binding still answers it.
TEST_F(Forms, RecordingAFormLeavesTheDeviceContextsSettingsAlone) {
    HDC dc = FormDc(2);
    ASSERT_NE(dc, nullptr);
    PDEV* pdev = PdevOf(dc);
    pdev->Devmode.priv.DuplexBinding = 2;
    const RendDevmode before = pdev->Devmode;
    ASSERT_NE(StartDocument(dc), 0u);
    ASSERT_GT(StartPage(dc), 0);
    RendDevmode expected = before;
    expected.priv.DuplexBinding = 0;
    EXPECT_EQ(std::memcmp(&pdev->Job.JobDevmode, &expected, sizeof(expected)), 0);
    EXPECT_EQ(std::memcmp(&pdev->Devmode, &before, sizeof(before)), 0);
    DWORD binding = 0;
    EXPECT_EQ(ExtEscape(dc, ESCAPE_GET_DUPLEX_BINDING, 0, nullptr, sizeof(binding), reinterpret_cast<LPSTR>(&binding)),
              1);
    EXPECT_EQ(binding, 2u);
    EXPECT_GT(EndPage(dc), 0);
    EXPECT_EQ(EndDoc(dc), 1);
    EXPECT_EQ(std::memcmp(&pdev->Devmode, &before, sizeof(before)), 0);
}

}  // namespace
}  // namespace tam::test
