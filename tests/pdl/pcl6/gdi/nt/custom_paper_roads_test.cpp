// A user's custom paper size travels in the DEVMODE as its paper code with
// the size in dmPaperWidth and dmPaperLength (tenths of a millimetre). Every
// road that takes a DEVMODE in or hands one on must give that size back as
// the user gave it: the spooler's DocumentPropertiesW, the user interface's
// DrvConvertDevMode, its merge of an incoming devmode, the rendering DLL's
// conversion and check behind CreateDCW and the page it prints, the page
// adjustments of the XPS road, a favourite saved and loaded again, and the
// print tool's --paper WxHmm. Each road is run with a code at either end of
// the custom range and with a private part whose record for the code holds
// no size at all (a record is not to be trusted before it is checked).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>
#include <winddiui.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "print_fixture.h"
#include "ui/ui/devmodemerge.h"
#include "ui/ui/resdll.h"
#include "ui/ui/settingsstore.h"
#include "ui/ui/uicontext.h"

extern char** environ;

namespace tam::test {
namespace {

// 100 x 150 mm, a card.
constexpr SHORT kWidth = 1000;
constexpr SHORT kLength = 1500;

// What a road gives back: the paper code (-1 where the road does not carry
// it) and the size in tenths of a millimetre.
struct PaperSeen {
    LONG code = -1;
    double width = 0;
    double length = 0;
};

// The settings a user brings: the driver's defaults with a custom size.
struct Input {
    const char* name;
    SHORT code;
    bool zeroSizeRecord;  // the private part's record for the code holds 0 x 0
};

void PrintTo(const Input& input, std::ostream* os) { *os << input.name; }

const Input kInputs[] = {
    {"FirstCode", CUSTOM_PAPER_FIRST, false},
    {"LastCode", CUSTOM_PAPER_LAST, false},
    {"ZeroSizeRecordForItsCode", 300, true},
};

class CustomPaperRoad : public PrintTest {
protected:
    void SetUp() override {
        PrintTest::SetUp();
        if (HasFatalFailure()) return;
        // The user interface's code in this process works as the installed
        // module does: its settings file and resources are that module's.
        module_ = LoadLibraryW(InDriverFolder(u"Tamsheetui.dll").c_str());
        ASSERT_NE(module_, nullptr) << GetLastError();
        SetUiModule(module_);
    }
    void TearDown() override {
        SetUiModule(nullptr);
        if (module_) FreeLibrary(module_);
        std::error_code ignored;
        if (!toolFolder_.empty()) std::filesystem::remove_all(toolFolder_, ignored);
        PrintTest::TearDown();
    }

public:
    UiDevmode Make(const Input& input) const {
        UiDevmode settings = Settings();
        settings.pub.dmPaperSize = input.code;
        settings.pub.dmPaperWidth = kWidth;
        settings.pub.dmPaperLength = kLength;
        if (input.zeroSizeRecord) {
            CustomPaperRecord& record = settings.priv.CustomPaperSize[3];
            record.paperCode = input.code;
            record.width = 0;
            record.height = 0;
        }
        return settings;
    }

    static PaperSeen Public(const DEVMODEW& devmode) {
        return {devmode.dmPaperSize, double(devmode.dmPaperWidth), double(devmode.dmPaperLength)};
    }

    // DocumentPropertiesW with the settings in and the driver's answer out.
    PaperSeen ThroughDocumentProperties(const UiDevmode& in) {
        HANDLE printer = nullptr;
        EXPECT_TRUE(OpenPrinterW(const_cast<LPWSTR>(kKorvanLaser), &printer, nullptr)) << GetLastError();
        WCHAR name[] = u"Korvan Laser";
        UiDevmode given = in;
        UiDevmode out{};
        EXPECT_EQ(DocumentPropertiesW(nullptr, printer, name, &out.pub, &given.pub, DM_IN_BUFFER | DM_OUT_BUFFER),
                  IDOK)
            << GetLastError();
        ClosePrinter(printer);
        return Public(out.pub);
    }

    // The driver's answer handed back to it, as a program does that keeps
    // the settings it was given and asks again.
    PaperSeen DocumentPropertiesTwice(const UiDevmode& in) {
        HANDLE printer = nullptr;
        EXPECT_TRUE(OpenPrinterW(const_cast<LPWSTR>(kKorvanLaser), &printer, nullptr)) << GetLastError();
        WCHAR name[] = u"Korvan Laser";
        UiDevmode given = in;
        UiDevmode out{};
        for (int round = 0; round < 2; ++round) {
            EXPECT_EQ(DocumentPropertiesW(nullptr, printer, name, &out.pub, &given.pub, DM_IN_BUFFER | DM_OUT_BUFFER),
                      IDOK)
                << GetLastError();
            given = out;
        }
        ClosePrinter(printer);
        return Public(out.pub);
    }

    // The spooler's conversion of the settings into a devmode of the driver.
    PaperSeen ConvertDevMode(const UiDevmode& in) {
        using Convert = BOOL(WINAPI*)(LPWSTR, PDEVMODEW, PDEVMODEW, PLONG, DWORD);
        auto convert = reinterpret_cast<Convert>(GetProcAddress(module_, "DrvConvertDevMode"));
        EXPECT_NE(convert, nullptr);
        if (!convert) return {};
        WCHAR name[] = u"Korvan Laser";
        UiDevmode given = in;
        UiDevmode out = Settings();
        LONG size = sizeof(out);
        EXPECT_TRUE(convert(name, &given.pub, &out.pub, &size, CDM_CONVERT)) << GetLastError();
        return Public(out.pub);
    }

    // The settings offered to a context's defaults, then merged out.
    PaperSeen Merge(const UiDevmode& in) {
        UiDevmode current = Settings();
        EXPECT_TRUE(AcceptIncomingDevmode(&current, &in.pub));
        UiDevmode out{};
        EXPECT_TRUE(MergeDevmodes(&current.pub, &in.pub, &out.pub, sizeof(out)));
        return Public(out.pub);
    }

    // The rendering DLL's settings after its conversion and check, as the
    // device context holds them: the size it prints the custom paper at.
    PaperSeen Rendering(const UiDevmode& in) {
        HDC dc = Create(in);
        EXPECT_NE(dc, nullptr) << GetLastError();
        const PDEV* pdev = dc ? PdevOf(dc) : nullptr;
        if (!pdev) return {};
        const RendPrivate& priv = pdev->Devmode.priv;
        EXPECT_EQ(pdev->Devmode.pub.dmPaperSize, CUSTOM_PAPER_FIRST);
        EXPECT_EQ(priv.CustomPaperOn, 1);
        return {priv.CustomPaperCode, double(priv.CustomPaperWidth), double(priv.CustomPaperLength)};
    }

    static PaperSeen FirstSheetMedia(const job::DecodedJob& decoded) {
        const auto pages = decoded.Pages();
        EXPECT_FALSE(pages.empty());
        if (pages.empty()) return {};
        const job::Operator& begin = decoded.ops[pages.front().first];
        EXPECT_FALSE(begin.Has("MediaSize"));
        EXPECT_EQ(begin.Int("CustomMediaSizeUnits"), 2);  // tenths of a millimetre
        return {-1, begin.Number("CustomMediaSize", 0).value_or(0), begin.Number("CustomMediaSize", 1).value_or(0)};
    }

    // A page printed on a device context of the settings.
    PaperSeen PrintedPage(const UiDevmode& in) {
        const Printed printed = Print(in, 1);
        EXPECT_GT(printed.endDoc, 0) << printed.endDocError;
        return FirstSheetMedia(Decode(printed.jobId));
    }

    // The page adjustments asked of the driver when a document goes to XPS.
    PaperSeen XpsPage(const UiDevmode& in) {
        using Adjust = HRESULT(WINAPI*)(HANDLE, DWORD, PDEVMODEW, PrintPropertiesCollection*);
        auto adjust = reinterpret_cast<Adjust>(GetProcAddress(module_, "MxdcGetPDEVAdjustment"));
        EXPECT_NE(adjust, nullptr);
        if (!adjust) return {};
        UiDevmode given = in;
        LONG area[4] = {};
        PrintNamedProperty property{};
        property.propertyName = const_cast<PWSTR>(u"MxdcImageableArea");
        property.propertyValue.ePropertyType = kPropertyTypeBuffer;
        property.propertyValue.value.propertyBlob.cbBuf = sizeof(area);
        property.propertyValue.value.propertyBlob.pBuf = area;
        PrintPropertiesCollection collection{1, &property};
        EXPECT_EQ(adjust(nullptr, sizeof(given), &given.pub, &collection), S_OK);
        // The area lies 4 mm inside every edge, in micrometres.
        return {-1, (area[2] + 4000) / 100.0, (area[3] + 4000) / 100.0};
    }

    // Saved as a favourite, then loaded into a context of the defaults.
    PaperSeen Favourite(const UiDevmode& in) {
        auto context = std::make_unique<UiContext>();
        context->priv = &context->devmode.priv;
        context->pub = &context->devmode.pub;
        context->devmode = in;
        UiParamStore store;
        EXPECT_EQ(store.EnsureFile(), 1);
        EXPECT_EQ(store.Save(u"Card", context.get(), 0), 1);
        context->devmode = Settings();
        EXPECT_EQ(store.Load(u"Card", context.get(), 0), 1);
        return Public(context->devmode.pub);
    }

    // The print tool, run as a user runs it, with --paper WxHmm on a machine
    // of its own: the page of the job it wrote.
    PaperSeen PrintTool(const UiDevmode& in) {
        std::string folder = (std::filesystem::temp_directory_path() / "custom-paper-XXXXXX").string();
        EXPECT_NE(mkdtemp(folder.data()), nullptr);
        toolFolder_ = folder;
        const std::filesystem::path tool = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "tamprint";
        char paper[64];
        std::snprintf(paper, sizeof paper, "%gx%gmm", in.pub.dmPaperWidth / 10.0, in.pub.dmPaperLength / 10.0);
        const std::string job = (toolFolder_ / "out.job").string();
        const std::string machineFolder = (toolFolder_ / "machine").string();
        const std::string log = (toolFolder_ / "output.txt").string();
        std::vector<std::string> args = {tool.string(), "--paper", paper,     "--pages", "1",
                                         "--machine",   machineFolder, "-o", job};
        std::vector<char*> argv;
        for (std::string& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_addopen(&files, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_adddup2(&files, STDOUT_FILENO, STDERR_FILENO);
        pid_t child = 0;
        const int spawned = posix_spawn(&child, argv[0], &files, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&files);
        EXPECT_EQ(spawned, 0);
        if (spawned != 0) return {};
        int status = 0;
        EXPECT_EQ(waitpid(child, &status, 0), child);
        std::ifstream output(log);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << std::string(std::istreambuf_iterator<char>(output), {});
        std::ifstream file(job, std::ios::binary);
        const std::vector<BYTE> bytes{std::istreambuf_iterator<char>(file), {}};
        const job::DecodedJob decoded = job::DecodeJob(bytes);
        EXPECT_TRUE(decoded.Ok()) << Problems(decoded);
        return FirstSheetMedia(decoded);
    }

private:
    HMODULE module_ = nullptr;
    std::filesystem::path toolFolder_;
};

struct Road {
    const char* name;
    PaperSeen (CustomPaperRoad::*travel)(const UiDevmode&);
};

void PrintTo(const Road& road, std::ostream* os) { *os << road.name; }

const Road kRoads[] = {
    {"DocumentPropertiesW", &CustomPaperRoad::ThroughDocumentProperties},
    {"DocumentPropertiesWTwice", &CustomPaperRoad::DocumentPropertiesTwice},
    {"DrvConvertDevMode", &CustomPaperRoad::ConvertDevMode},
    {"Merge", &CustomPaperRoad::Merge},
    {"RenderingCheck", &CustomPaperRoad::Rendering},
    {"PrintedPage", &CustomPaperRoad::PrintedPage},
    {"XpsPage", &CustomPaperRoad::XpsPage},
    {"Favourite", &CustomPaperRoad::Favourite},
    {"PrintToolPaperOption", &CustomPaperRoad::PrintTool},
};

class CustomPaperRoads : public CustomPaperRoad, public testing::WithParamInterface<std::tuple<Road, Input>> {};

TEST_P(CustomPaperRoads, SizeComesBackAsGiven) {
    const auto& [road, input] = GetParam();
    const PaperSeen seen = (this->*road.travel)(Make(input));
    EXPECT_EQ(seen.width, kWidth);
    EXPECT_EQ(seen.length, kLength);
    if (seen.code >= 0) {
        EXPECT_EQ(seen.code, input.code);
    }
}

INSTANTIATE_TEST_SUITE_P(All, CustomPaperRoads, testing::Combine(testing::ValuesIn(kRoads), testing::ValuesIn(kInputs)),
                         [](const testing::TestParamInfo<std::tuple<Road, Input>>& info) {
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

}  // namespace
}  // namespace tam::test
