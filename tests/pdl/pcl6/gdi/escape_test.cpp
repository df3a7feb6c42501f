// DrvEscape and DrvDrawEscape: every escape's buffers checked before use, the
// PDEV and job each needs, and the values the private escapes hand out and
// the cell placements 0x5003 and 0x5008 write into the job.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "job_fixture.h"
#include "pcl6/gdi/nt/ddi.h"
#include "pcl6/intrface/privescape.h"

namespace tam::test {
namespace {

enum class PdevState { None, NoJob, Job };
enum class Shape { Null, Exact, Short, Long };

const char* Name(PdevState s) { return s == PdevState::None ? "NoPdev" : s == PdevState::NoJob ? "NoJob" : "Job"; }
const char* Name(Shape s) {
    switch (s) {
    case Shape::Null: return "Null";
    case Shape::Exact: return "Exact";
    case Shape::Short: return "OneShort";
    default: return "OneLong";
    }
}

struct EscapeCase {
    ULONG code;
    bool input;       // the shaped buffer is the input (else the output)
    ULONG size;       // its exact size
    Shape shape;
    PdevState state;
    ULONG result;     // expected answer
    bool writes;      // the buffer is written (up to its exact size)
};

std::string CaseName(const EscapeCase& c) {
    char code[16];
    std::snprintf(code, sizeof(code), "x%04lX", static_cast<unsigned long>(c.code));
    return std::string(code) + "_" + Name(c.shape) + "_" + Name(c.state);
}
void PrintTo(const EscapeCase& c, std::ostream* os) { *os << CaseName(c); }

// Every escape's buffer shapes in every PDEV state, with what Windows'
// callers rely on: an exact buffer in the state the escape needs is
// answered, anything else is refused without a byte written.
std::vector<EscapeCase> EscapeCases() {
    struct Code {
        ULONG code;
        bool input;
        ULONG size;
        bool needsJob;   // else a PDEV is enough, or (QUERYESCSUPPORT) none at all
        bool needsPdev;
        ULONG accepted;  // answer for a buffer it takes
        ULONG refused;   // answer for a buffer it refuses, in the state it needs
        bool anySize;    // takes any input of at least its size (QUERYESCSUPPORT, SETCOPYCOUNT)
        bool ignoresInput;  // answers the same whatever the input (0x5003, 0x5008)
        bool writes;
    };
    const Code codes[] = {
        {QUERYESCSUPPORT, true, 2, false, false, 1, 0, true, false, false},
        {SETCOPYCOUNT, true, 4, true, true, 1, ULONG(-1), true, false, false},
        {ESCAPE_SET_PRINTER_HANDLE, true, 4, true, true, 0, 0, false, false, false},
        {ESCAPE_GET_PRINTER_HANDLE, true, 4, true, true, 0, 0, false, false, true},
        {ESCAPE_SET_PAGE_CELL, true, 36, true, true, 1, 1, false, true, false},
        {ESCAPE_SET_CELL_INDEX, true, 12, true, true, 1, 1, false, true, false},
        {ESCAPE_GET_WATERMARK_BLOCK, false, 3236, true, true, 1, 0, false, false, true},
        {ESCAPE_GET_BLOCK_1096, false, 1096, true, true, 1, 0, false, false, true},
        {ESCAPE_GET_SHEET_COUNT, false, 4, true, true, 1, 0, false, false, true},
        {ESCAPE_GET_DOCUMENT_NAME, false, 256, true, true, 1, 0, false, false, true},
        {ESCAPE_GET_BLOCK_1330, false, 1330, true, true, 1, 0, false, false, true},
        {ESCAPE_GET_SIDE_MODE, false, 4, true, true, 1, 0, false, false, true},
        {ESCAPE_GET_PAGE_EXTENT, false, 12, true, true, 1, 0, false, false, true},
        {ESCAPE_GET_PAGES_PER_SHEET, false, 4, true, true, 1, 0, false, false, true},
        {ESCAPE_GET_LAST_DWORD, false, 4, false, true, 1, 0, false, false, true},
        {ESCAPE_GET_DUPLEX_BINDING, false, 4, false, true, 1, 0, false, false, true},
    };
    std::vector<EscapeCase> cases;
    for (const Code& code : codes)
        for (Shape shape : {Shape::Null, Shape::Exact, Shape::Short, Shape::Long})
            for (PdevState state : {PdevState::None, PdevState::NoJob, PdevState::Job}) {
                const bool stateOk = !code.needsPdev || (code.needsJob ? state == PdevState::Job : state != PdevState::None);
                const bool bufferOk = code.ignoresInput || shape == Shape::Exact || (code.anySize && shape == Shape::Long);
                EscapeCase c{code.code, code.input, code.size, shape, state, 0, false};
                if (stateOk) {
                    c.result = bufferOk ? code.accepted : code.refused;
                    c.writes = bufferOk && code.writes;
                }
                cases.push_back(c);
            }
    return cases;
}

class Escapes : public JobTest {
protected:
    // The surface a DC of `pdev` hands the driver.
    static SURFOBJ Surface(PDEV* pdev) {
        SURFOBJ surface{};
        surface.dhpdev = AsDhpdev(pdev);
        return surface;
    }
    SURFOBJ SurfaceIn(PdevState state) {
        if (state == PdevState::None) {
            // A surface whose device handle is no PDEV of the driver.
            notPdev_.assign(sizeof(PDEV), 0);
            SURFOBJ surface{};
            surface.dhpdev = reinterpret_cast<DHPDEV>(notPdev_.data());
            return surface;
        }
        PDEV* pdev = state == PdevState::Job ? StartJob() : EnableDefault();
        pdev_ = pdev;
        return Surface(pdev);
    }
    ULONG Escape(PDEV* pdev, ULONG code, ULONG cjIn, const void* in, ULONG cjOut, void* out) {
        SURFOBJ surface = Surface(pdev);
        return DrvEscape(&surface, code, cjIn, const_cast<void*>(in), cjOut, out);
    }
    template <class T>
    T Query(PDEV* pdev, ULONG code) {
        T value{};
        EXPECT_EQ(Escape(pdev, code, 0, nullptr, sizeof(T), &value), 1u) << code;
        return value;
    }

    PDEV* pdev_ = nullptr;
    std::vector<BYTE> notPdev_;
};

class EscapeTable : public Escapes, public testing::WithParamInterface<EscapeCase> {};

TEST_P(EscapeTable, AnswersAndWritesOnlyWithinTheBuffer) {
    const EscapeCase& c = GetParam();
    SURFOBJ surface = SurfaceIn(c.state);
    ASSERT_TRUE(c.state == PdevState::None || pdev_);
    const ULONG size = c.shape == Shape::Short ? c.size - 1 : c.shape == Shape::Long ? c.size + 1 : c.size;
    std::vector<BYTE> buffer(c.size + 16, 0xCC);
    // A query asks about an escape the driver answers.
    if (c.code == QUERYESCSUPPORT) buffer[0] = BYTE(GETTECHNOLOGY), buffer[1] = 0;
    if (c.code == SETCOPYCOUNT) std::memcpy(buffer.data(), "\x02\x00\x00\x00", 4);
    const std::vector<BYTE> before = buffer;
    void* pointer = c.shape == Shape::Null ? nullptr : buffer.data();
    const ULONG result = c.input ? DrvEscape(&surface, c.code, size, pointer, 0, nullptr)
                                 : DrvEscape(&surface, c.code, 0, nullptr, size, pointer);
    EXPECT_EQ(result, c.result);
    // Nothing beyond the exact size is ever written; a refused buffer not at all.
    EXPECT_TRUE(std::equal(buffer.begin() + c.size, buffer.end(), before.begin() + c.size));
    if (!c.writes) EXPECT_EQ(buffer, before);
    else EXPECT_NE(buffer, before);
}
INSTANTIATE_TEST_SUITE_P(All, EscapeTable, testing::ValuesIn(EscapeCases()),
                         [](const auto& info) { return CaseName(info.param); });

struct SupportCase {
    USHORT asked;
    ULONG answer;
};
const SupportCase kSupport[] = {
    {SETCOPYCOUNT, 999}, {QUERYESCSUPPORT, 1}, {GETTECHNOLOGY, 1}, {ESCAPE_SET_PRINTER_HANDLE, 1},
    {ESCAPE_GET_PRINTER_HANDLE, 1}, {ESCAPE_GET_WATERMARK_BLOCK, 1}, {ESCAPE_SET_PAGE_CELL, 1},
    {ESCAPE_GET_PAGES_PER_SHEET, 1}, {ESCAPE_GET_DUPLEX_BINDING, 1}, {0x500F, 0}, {PASSTHROUGH, 0}, {0x5012, 0},
};

TEST_F(Escapes, QueryEscSupportNeedsNoPdevAndAnswersEachCode) {
    for (const SupportCase& c : kSupport) {
        EXPECT_EQ(DrvEscape(nullptr, QUERYESCSUPPORT, sizeof(c.asked), const_cast<USHORT*>(&c.asked), 0, nullptr),
                  c.answer)
            << c.asked;
    }
    EXPECT_EQ(DrvEscape(nullptr, 0x500F, 0, nullptr, 0, nullptr), 0u);
    char technology[8] = "xxxxxxx";
    EXPECT_EQ(DrvEscape(nullptr, GETTECHNOLOGY, 0, nullptr, 4, technology), 1u);
    EXPECT_STREQ(technology, "PCL");
    SetLastError(0);
    EXPECT_EQ(DrvEscape(nullptr, GETTECHNOLOGY, 0, nullptr, 3, technology), 0u);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
}

TEST_F(Escapes, SetCopyCountKeepsTheCountWithinOneTo999) {
    PDEV* pdev = StartJob();
    for (auto [given, kept] : {std::pair<INT32, DWORD>{0, 1}, {1, 1}, {999, 999}, {1000, 999}, {5000, 999}, {-3, 999}}) {
        DWORD answer = 0xdeadbeef;
        EXPECT_EQ(Escape(pdev, SETCOPYCOUNT, 4, &given, 4, &answer), 1u);
        EXPECT_EQ(answer, kept) << given;
        EXPECT_EQ(DWORD(pdev->Devmode.pub.dmCopies), kept) << given;
    }
}

TEST_F(Escapes, PrinterHandleSlotIsSetAndReadThroughTheInput) {
    PDEV* pdev = StartJob();
    const DWORD value = 0x12345678;
    EXPECT_EQ(Escape(pdev, ESCAPE_SET_PRINTER_HANDLE, 4, &value, 0, nullptr), 0u);
    DWORD read = 0;
    EXPECT_EQ(Escape(pdev, ESCAPE_GET_PRINTER_HANDLE, 4, &read, 0, nullptr), 0u);
    EXPECT_EQ(read, value);
}

TEST_F(Escapes, JobValuesOnAnA4PortraitPage) {
    PDEV* pdev = StartJob();
    BYTE extent[12];
    ASSERT_EQ(Escape(pdev, ESCAPE_GET_PAGE_EXTENT, 0, nullptr, 12, extent), 1u);
    EXPECT_EQ(HexText(Bytes(extent, extent + 12)), "60 13 60 1B 60 00 60 00 60 00 60 00");
    EXPECT_EQ(Query<INT32>(pdev, ESCAPE_GET_SIDE_MODE), 1);
    EXPECT_EQ(Query<DWORD>(pdev, ESCAPE_GET_PAGES_PER_SHEET), 1u);
    char name[256];
    ASSERT_EQ(Escape(pdev, ESCAPE_GET_DOCUMENT_NAME, 0, nullptr, 256, name), 1u);
    EXPECT_STREQ(name, "job stream test");

    pdev->Job.JobDevmode.priv.PagesPerSheet = 4;
    pdev->Job.State.PageCounter = 9;
    EXPECT_EQ(Query<DWORD>(pdev, ESCAPE_GET_SHEET_COUNT), 3u);
    pdev->Job.State.Spool.OutputFlags |= OUTF_FORM_RECORD;  // recording a form: pages are counted
    EXPECT_EQ(Query<DWORD>(pdev, ESCAPE_GET_SHEET_COUNT), 9u);
}

TEST_F(Escapes, ALongDocumentNameIsCutToFitWithItsTerminator) {
    PDEV* pdev = StartJob();
    std::u16string long300(300, u'a');
    lstrcpynW(pdev->Job.State.DocumentName, long300.c_str(), JOB_DOCUMENT_NAME_CHARS);
    char name[256];
    std::memset(name, 'x', sizeof(name));
    ASSERT_EQ(Escape(pdev, ESCAPE_GET_DOCUMENT_NAME, 0, nullptr, 256, name), 1u);
    EXPECT_EQ(name[255], 0);
    EXPECT_EQ(std::string(name), std::string(255, 'a'));
}

// On a machine whose 8-bit code page has double-byte characters.
class JapaneseEscapes : public Escapes {
protected:
    w32::MachineSettings MakeSettings() const override {
        w32::MachineSettings settings = Escapes::MakeSettings();
        settings.ansiCodePage = 932;
        return settings;
    }
};

TEST_F(JapaneseEscapes, ADocumentNameIsCutBetweenDoubleByteCharacters) {
    PDEV* pdev = StartJob();
    const std::u16string name(200, u'\u3042');  // two bytes each in code page 932
    lstrcpynW(pdev->Job.State.DocumentName, name.c_str(), JOB_DOCUMENT_NAME_CHARS);
    unsigned char out[256];
    std::memset(out, 'x', sizeof(out));
    ASSERT_EQ(Escape(pdev, ESCAPE_GET_DOCUMENT_NAME, 0, nullptr, 256, out), 1u);
    // 127 whole characters fit with the terminator; the 128th would be cut in half.
    for (int i = 0; i < 254; i += 2) {
        ASSERT_EQ(out[i], 0x82) << i;
        ASSERT_EQ(out[i + 1], 0xA0) << i;
    }
    EXPECT_EQ(out[254], 0);
}

TEST_F(Escapes, TheBlockAndDuplexBindingNeedOnlyAPdev) {
    PDEV* pdev = EnableDefault();
    pdev->Devmode.priv.DuplexBinding = 2;
    EXPECT_EQ(Query<DWORD>(pdev, ESCAPE_GET_DUPLEX_BINDING), 2u);
    EXPECT_EQ(Query<DWORD>(pdev, ESCAPE_GET_LAST_DWORD), 0u);
}

TEST_F(Escapes, AFirstPageOnlyWatermarkGoesToTheFirstSheetOnly) {
    PDEV* pdev = StartJob();
    RendWatermarkBlock& block = pdev->Job.JobDevmode.priv.Watermark;
    block.WatermarkOn = 1;
    lstrcpynW(block.Text, u"DRAFT", 262);
    pdev->Job.JobDevmode.priv.WatermarkFirstPageOnly = 1;
    pdev->Job.JobDevmode.priv.PagesPerSheet = 2;
    for (int page = 1; page <= 3; ++page) {
        pdev->Job.State.PageCounter = UINT16(page);
        std::vector<BYTE> out(sizeof(RendWatermarkBlock), 0xCC);
        ASSERT_EQ(Escape(pdev, ESCAPE_GET_WATERMARK_BLOCK, 0, nullptr, UINT(out.size()), out.data()), 1u);
        if (page < 3) {
            EXPECT_EQ(std::memcmp(out.data(), &block, sizeof(block)), 0) << page;
        } else {
            EXPECT_EQ(out[0], 0);
            EXPECT_EQ(out[1], 0);
            EXPECT_TRUE(std::all_of(out.begin() + 2, out.end(), [](BYTE b) { return b == 0xCC; }));
        }
    }
}

TEST_F(Escapes, BeginAndEndOfDrawingMarkTheUserInterfaceDrawing) {
    PDEV* pdev = StartJob();
    EXPECT_EQ(Escape(pdev, ESCAPE_BEGIN_UI_DRAWING, 0, nullptr, 0, nullptr), 1u);
    EXPECT_TRUE(pdev->Job.JobFlags & JOBF_UI_DRAWING);
    EXPECT_EQ(Escape(pdev, ESCAPE_END_UI_DRAWING, 0, nullptr, 0, nullptr), 1u);
    EXPECT_FALSE(pdev->Job.JobFlags & JOBF_UI_DRAWING);
    // A page part without a listed cell keeps only its own length.
    pdev->Job.State.Spool.OutputFlags |= OUTF_FORM_RECORD;
    EXPECT_EQ(Escape(pdev, ESCAPE_BEGIN_PAGE_PART, 0, nullptr, 0, nullptr), 1u);
    EXPECT_TRUE(pdev->Job.JobFlags & JOBF_RECORDING_PART);
    ASSERT_TRUE(Spool_Write(pdev, "0123456789", 10));
    EXPECT_EQ(Escape(pdev, ESCAPE_END_PAGE_PART, 0, nullptr, 0, nullptr), 1u);
    EXPECT_FALSE(pdev->Job.JobFlags & JOBF_RECORDING_PART);
    EXPECT_EQ(pdev->Job.State.Parts.PartLength, 10);
    for (INT32 length : pdev->Job.State.Parts.CellLength) EXPECT_EQ(length, 0);
}

TEST_F(Escapes, DrawEscapeAnswersOnlyTheSupportQueryForItself) {
    const USHORT eight = QUERYESCSUPPORT, seventeen = SETCOPYCOUNT;
    EXPECT_EQ(DrvDrawEscape(nullptr, QUERYESCSUPPORT, nullptr, nullptr, 2, const_cast<USHORT*>(&eight)), ULONG(TRUE));
    EXPECT_EQ(DrvDrawEscape(nullptr, QUERYESCSUPPORT, nullptr, nullptr, 2, const_cast<USHORT*>(&seventeen)),
              ULONG(FALSE));
    EXPECT_EQ(DrvDrawEscape(nullptr, SETCOPYCOUNT, nullptr, nullptr, 2, const_cast<USHORT*>(&eight)), ULONG(FALSE));
    EXPECT_EQ(DrvDrawEscape(nullptr, QUERYESCSUPPORT, nullptr, nullptr, 0, nullptr), ULONG(FALSE));
    EXPECT_EQ(DrvDrawEscape(nullptr, QUERYESCSUPPORT, nullptr, nullptr, 1, const_cast<USHORT*>(&eight)),
              ULONG(FALSE));
}

// 0x5003 in a page of a job, decoded: the operators it wrote after the prologue.
class PageCell : public Escapes {
protected:
    // `onPage` sets the page's state once the page has started.
    std::vector<job::Operator> CellOperators(PDEV* pdev, const void* record, ULONG size,
                                             const std::function<void(PDEV*)>& onPage = nullptr,
                                             ULONG code = ESCAPE_SET_PAGE_CELL) {
        EXPECT_TRUE(Job_StartPage(pdev));
        if (onPage) onPage(pdev);
        Spool_Flush(pdev);
        const size_t before = JobBytes().size();
        EXPECT_EQ(Escape(pdev, code, size, record, 0, nullptr), 1u);
        Job_SendPage(pdev, TRUE);
        EXPECT_TRUE(Job_EndDoc(pdev, JOB_END_NORMAL));
        CloseJob();
        const Bytes bytes = JobBytes();
        job::DecodedJob decoded = job::DecodeJob(std::span<const uint8_t>(bytes.data(), bytes.size()));
        EXPECT_TRUE(decoded.Ok());
        std::vector<job::Operator> written;
        for (const job::Operator& op : decoded.ops)
            if (op.offset >= before && op.name != "PageCopies" && op.name != "EndPage" && op.name != "CloseDataSource" &&
                op.name != "EndSession")
                written.push_back(op);
        return written;
    }
    static std::vector<std::string_view> Names(const std::vector<job::Operator>& ops) {
        std::vector<std::string_view> names;
        for (const auto& op : ops) names.push_back(op.name);
        return names;
    }
};

TEST_F(PageCell, WithNupCellsTheCellIsPlacedAtItsOrigin) {
    PDEV* pdev = StartJob();
    // The first page takes the current settings as the job's.
    pdev->Devmode.priv.Watermark.NupOn = 1;
    const PageCellRecord record{1000, 500, 1, 2, 10, 20, 5, 7, 0};
    const auto ops = CellOperators(pdev, &record, sizeof(record));
    ASSERT_EQ(Names(ops), (std::vector<std::string_view>{"SetPageDefaultCTM", "SetPageScale", "SetPageOrigin",
                                                         "NewPath", "RectanglePath", "SetClipReplace"}));
    EXPECT_EQ(ops[1].Number("PageScale", 0), 1.0);
    EXPECT_EQ(ops[1].Number("PageScale", 1), 1.0);
    EXPECT_EQ(ops[2].Int("PageOrigin", 0), 1111);
    EXPECT_EQ(ops[2].Int("PageOrigin", 1), 1123);
    // The clip runs from the cell's corner to the page's far edges.
    const job::Attribute* box = ops[4].Find("BoundingBox");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->value.ints, (std::vector<int64_t>{0, 0, 4960 - 1111, 7008 - 1123}));
}

TEST_F(PageCell, WithoutNupCellsOrWithoutAWholeRecordOnlyThePrintableAreaIsClipped) {
    for (bool nup : {false, true}) {
        for (ULONG size : {0u, 35u, 36u}) {
            if (nup && size == 36) continue;
            PDEV* pdev = StartJob();
            pdev->Devmode.priv.Watermark.NupOn = nup ? 1 : 0;
            const PageCellRecord record{1000, 500, 1, 2, 10, 20, 5, 7, 0};
            const auto ops = CellOperators(pdev, size ? &record : nullptr, size);
            // The origin is left as the page's prologue set it.
            for (const auto& op : ops) EXPECT_NE(op.name, "SetPageOrigin") << nup << " " << size;
            for (const auto& op : ops) EXPECT_NE(op.name, "SetPageDefaultCTM") << nup << " " << size;
        }
    }
}

// Where 0x5003 puts a cell with N-up cells on, by the side and the layout:
// turned by 180 degrees from the far corner on a mirrored side, else at the
// cell's corner moved by the margin as the side and orientation ask. A4 at
// 600 dpi (4960 x 7008, margin M = 96), record {1000, 500, 1, 2, 10, 20, 5,
// 7, 3}: the cell's corner X = 1111, Y = 1123; mirrored (3945, 5981).
struct CellSide {
    const char* name;
    UINT16 sheet;        // side count: odd or even
    INT32 backSideFlip;  // the layout's mirroring flag
    BYTE binding;        // the job's duplex-binding byte
    BYTE perSheet;       // the enabled N-up count
    INT16 orientation;   // the page's orientation word
    INT32 pageSide;      // the layout's second word
    BYTE rotate180;      // the job's rotate-180 choice
    BYTE frame;          // a text watermark's frame (2 square)
    int64_t x, y, angle;
};
void PrintTo(const CellSide& c, std::ostream* os) { *os << c.name; }

const CellSide kCellSides[] = {
    {"EvenSideMirroring", 2, 1, 0, 1, 1, 0, 0, 0, 3945, 5981, 180},
    {"OddSideMirroringWithNup", 1, 1, 2, 2, 1, 0, 0, 0, 3945, 5981, 180},
    {"OddSideMirroringOneUpMovesDown", 1, 1, 2, 1, 1, 0, 0, 0, 1111 + 96, 1123 + 96, 0},
    {"OddSideMirroringLandscapeMovesDownOnly", 1, 1, 2, 1, 2, 0, 0, 0, 1111, 1123 + 96, 0},
    {"OddSideMirroringBinding4IsNotMirrored", 1, 1, 4, 2, 1, 0, 0, 0, 1111 + 96, 1123 + 96, 0},
    {"OddSideBinding4Mirrored", 1, 0, 4, 1, 1, 0, 0, 0, 3945, 5981, 180},
    {"OddSideBinding4Rotate3", 1, 0, 4, 1, 1, 0, 3, 0, 3945 - 96, 5981 - 96, 180},
    {"OddSideBinding4Rotate1KeepsItsCorner", 1, 0, 4, 1, 1, 0, 1, 0, 3945, 5981, 180},
    {"OddSideBinding4SecondSideRotate1", 1, 0, 4, 1, 1, 2, 1, 0, 3945 - 96, 5981 - 96, 180},
    {"OddSideBinding4SecondSideRotate0", 1, 0, 4, 1, 1, 2, 0, 0, 3945, 5981, 180},
    {"OddSideBinding4Landscape", 1, 0, 4, 1, 2, 2, 3, 0, 3945, 5981 - 96, 180},
    {"EvenSidePortrait", 2, 0, 0, 1, 1, 0, 0, 0, 1111, 1123, 0},
    {"EvenSideLandscapeMovesRight", 2, 0, 0, 1, 2, 0, 0, 0, 1111 + 96, 1123, 0},
    {"SquareFrameInLandscape", 2, 0, 0, 1, 2, 0, 0, 2, 10 - 3 + 5 + 96 + 1000 - 120 + 96, 20 + 7 + 1000 + 96 - 20, 0},
    {"SquareFrameInPortraitIsPlain", 2, 0, 0, 1, 1, 0, 0, 2, 1111, 1123, 0},
};

class PageCellSides : public PageCell, public testing::WithParamInterface<CellSide> {};

TEST_P(PageCellSides, TheCellIsPlacedAsItsSideAsks) {
    const CellSide& c = GetParam();
    PDEV* pdev = StartJob();
    pdev->Devmode.priv.Watermark.NupOn = 1;
    const PageCellRecord record{1000, 500, 1, 2, 10, 20, 5, 7, 3};
    const auto ops = CellOperators(pdev, &record, sizeof(record), [&](PDEV* page) {
        JobState& state = page->Job.State;
        state.SheetCounter = c.sheet;
        state.BackSideFlip = c.backSideFlip;
        state.Layout.PageSide = c.pageSide;
        page->Orientation = c.orientation;
        page->Devmode.priv.PagesPerSheet = c.perSheet;
        RendPrivate& job = page->Job.JobDevmode.priv;
        job.DuplexBinding = c.binding;
        job.Rotate180Mode = c.rotate180;
        job.Watermark.Frame = c.frame;
    });
    std::vector<std::string_view> expected{"SetPageDefaultCTM", "SetPageScale", "SetPageOrigin"};
    if (c.angle) expected.push_back("SetPageRotation");
    const auto names = Names(ops);
    ASSERT_GE(names.size(), expected.size());
    EXPECT_EQ(std::vector<std::string_view>(names.begin(), names.begin() + expected.size()), expected);
    EXPECT_EQ(ops[2].Int("PageOrigin", 0), c.x);
    EXPECT_EQ(ops[2].Int("PageOrigin", 1), c.y);
    if (c.angle) {
        EXPECT_EQ(ops[3].Int("PageAngle"), c.angle);
    }
}
INSTANTIATE_TEST_SUITE_P(All, PageCellSides, testing::ValuesIn(kCellSides),
                         [](const auto& info) { return std::string(info.param.name); });

// 0x5008 outside a form recording places a recorded page part by its cell:
// the page transform reset, the origin the printable corner moved by the
// part's offsets (from the far corner, turned, when the sheet is printed
// turned), the unscaled page scale with more than one page per sheet, and
// the part's clip. A missing or short record does nothing.
struct PartCell {
    const char* name;
    BYTE perSheet;
    BYTE duplex;        // the job's duplex-binding byte
    BYTE rotate180;
    UINT16 page;        // the page counter
    std::vector<std::string_view> names;
    int64_t x, y;
};
void PrintTo(const PartCell& c, std::ostream* os) { *os << c.name; }

const PartCell kPartCells[] = {
    {"OnePerSheet", 1, 0, 0, 1, {"SetPageDefaultCTM", "SetPageOrigin"}, 96 + 300, 96 + 200},
    {"TwoPerSheet", 2, 0, 0, 1, {"SetPageDefaultCTM", "SetPageOrigin", "SetPageScale"}, 96 + 300, 96 + 200},
    {"EvenSheetOfAFlippedBinding", 2, 4, 0, 1, {"SetPageDefaultCTM", "SetPageOrigin", "SetPageRotation", "SetPageScale"},
     4960 - 96 - 300, 7008 - 96 - 200},
};

class PagePartCell : public PageCell, public testing::WithParamInterface<PartCell> {};

TEST_P(PagePartCell, ThePartIsPlacedByItsCell) {
    const PartCell& c = GetParam();
    PDEV* pdev = StartJob();
    const CellIndexRecord record{2, 300, 200};
    const auto ops = CellOperators(
        pdev, &record, sizeof(record),
        [&](PDEV* page) {
            RendPrivate& job = page->Job.JobDevmode.priv;
            job.PagesPerSheet = c.perSheet;
            job.DuplexBinding = c.duplex;
            job.Rotate180Mode = c.rotate180;
            page->Job.State.PageCounter = c.page;
        },
        ESCAPE_SET_CELL_INDEX);
    const auto names = Names(ops);
    ASSERT_GE(names.size(), c.names.size());
    EXPECT_EQ(std::vector<std::string_view>(names.begin(), names.begin() + c.names.size()), c.names);
    EXPECT_EQ(ops[1].Int("PageOrigin", 0), c.x);
    EXPECT_EQ(ops[1].Int("PageOrigin", 1), c.y);
    if (c.names.size() > 2 && c.names[2] == "SetPageRotation") {
        EXPECT_EQ(ops[2].Int("PageAngle"), 180);
    }
}
INSTANTIATE_TEST_SUITE_P(All, PagePartCell, testing::ValuesIn(kPartCells),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PageCell, APagePartCellWithoutAWholeRecordDoesNothing) {
    for (ULONG size : {0u, 11u, 13u}) {
        PDEV* pdev = StartJob();
        const BYTE record[13] = {2};
        const auto ops = CellOperators(pdev, size ? record : nullptr, size, nullptr, ESCAPE_SET_CELL_INDEX);
        for (const auto& op : ops) {
            EXPECT_NE(op.name, "SetPageDefaultCTM") << size;
            EXPECT_NE(op.name, "SetPageOrigin") << size;
            EXPECT_NE(op.name, "SetClipReplace") << size;
        }
    }
}

}  // namespace
}  // namespace tam::test
