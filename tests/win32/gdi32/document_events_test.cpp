// GDI tells the printer's user-interface DLL (the driver's configuration
// file, here the test module TamFakeUi.dll) of the printer DC's life through
// its DrvDocumentEvent, in Windows' order and at Windows' places, and lets
// it stop what it refuses.
#include <winddiui.h>
#include <winspool.h>

#include <functional>
#include <sstream>

#include "win32/win32k/engine_fixture.h"

using tam::test::EngineTest;

namespace {

// Names under which SetUp installs the driver and adds the printer.
constexpr char16_t kDriver[] = u"Korvan Event Driver";
constexpr char16_t kPrinter[] = u"Korvan Events";

class DocumentEvents : public EngineTest {
protected:
    // Installs a driver whose driver file is TamFakeRend.dll and whose configuration file is
    // TamFakeUi.dll, both mapped to the built files on the host, then adds the printer with
    // settings from MakeDevMode. Clearing the log here makes each test's Log begin with its own
    // calls.
    void SetUp() override {
        EngineTest::SetUp();
        tam::test::DriverFiles files;
        files.name = kDriver;
        files.driverFile = tam::test::kFakeDriverFile;
        files.configFile = u"TamFakeUi.dll";
        files.hostFiles[files.driverFile] = tam::test::BuiltFolder() / "TamFakeRend.dll";
        files.hostFiles[files.configFile] = tam::test::BuiltFolder() / "TamFakeUi.dll";
        ASSERT_EQ(InstallDriver(machine(), files), DWORD(ERROR_SUCCESS));
        const std::vector<BYTE> settings = MakeDevMode(DMPAPER_A4, 1, 600);
        tam::test::PrinterSettings printer;
        printer.devMode = AsDevMode(settings);
        ASSERT_EQ(tam::test::AddTestPrinter(kPrinter, kDriver, printer), DWORD(ERROR_SUCCESS));
        w32::DebugLogClear();
    }
    // Wishes reach the DLL through the machine's TAM_FAKEUI variable. Set them before the call
    // they are meant to affect.
    void Wish(const std::u16string& wishes) { machine().SetEnvironment(u"TAM_FAKEUI", &wishes); }

    // The events the DLL logged, and the driver's document callbacks among
    // them, in the order they came.
    static std::vector<std::string> Log() {
        std::vector<std::string> lines;
        std::istringstream log(w32::DebugLogText());
        for (std::string line; std::getline(log, line);) {
            // The prefix is 24 characters, so each kept line starts with the event number.
            if (line.rfind("fakeui DrvDocumentEvent ", 0) == 0) lines.push_back(line.substr(24));
            // Driver lines are reduced to the callback's name. DrvStartPage is not in this list,
            // so it never appears in Log.
            for (const char* call : {"DrvEnablePDEV", "DrvStartDoc", "DrvSendPage", "DrvEndDoc", "DrvEscape"})
                if (line.rfind(std::string("testrend ") + call, 0) == 0) lines.push_back(call);
        }
        return lines;
    }
    // Returns the job id, or SP_ERROR on failure.
    static int Start(HDC dc) {
        DOCINFOW info{sizeof(DOCINFOW), u"Report", nullptr, nullptr, 0};
        return StartDocW(dc, &info);
    }
};

TEST_F(DocumentEvents, ADocumentsEventsComeInWindowsOrder) {
    HDC dc = CreateDCW(nullptr, kPrinter, nullptr, nullptr);
    ASSERT_NE(dc, nullptr) << GetLastError();
    const int job = Start(dc);
    ASSERT_GT(job, 0);
    ASSERT_EQ(StartPage(dc), 1);
    // The PASSTHROUGH input is a little-endian 16-bit count of 2 followed by "hi", 4 bytes in all.
    // The escape returns that count.
    const char text[] = "\x02\x00hi";
    EXPECT_EQ(ExtEscape(dc, PASSTHROUGH, 4, text, 0, nullptr), 2);
    ASSERT_EQ(EndPage(dc), 1);
    ASSERT_EQ(EndDoc(dc), 1);
    ASSERT_TRUE(DeleteDC(dc));
    // Several events carry a pointer-sized buffer, so the expected sizes depend on the build.
    const std::string size = std::to_string(sizeof(void*));
    // The numbers are the DOCUMENTEVENT values: 1 CREATEDCPRE, 2 CREATEDCPOST, 5 STARTDOC, 13
    // STARTDOCPOST, 6 STARTPAGE, 11 ESCAPE, 7 ENDPAGE, 8 ENDDOC, 12 ENDDOCPOST and 10 DELETEDC.
    const std::vector<std::string> expected = {
        "1 printer=yes hdc=no in=" + std::to_string(sizeof(DOCEVENT_CREATEDCPRE)) + " out=" + size +
            " device=Korvan Events ic=0 settings=yes",
        "DrvEnablePDEV",
        "2 printer=yes hdc=yes in=" + size + " out=0",
        "5 printer=yes hdc=yes in=" + size + " out=0 document=Report",
        "DrvStartDoc",
        "13 printer=yes hdc=yes in=4 out=0 job=" + std::to_string(job),
        "6 printer=yes hdc=yes in=0 out=0",
        "11 printer=yes hdc=yes in=" + std::to_string(sizeof(DOCEVENT_ESCAPE)) + " out=0 escape=19 input=4",
        "DrvEscape",
        "7 printer=yes hdc=yes in=0 out=0",  // while the page is open: before the driver sends it
        "DrvSendPage",
        "8 printer=yes hdc=yes in=0 out=0",
        "DrvEndDoc",
        "12 printer=yes hdc=yes in=0 out=0",
        "10 printer=yes hdc=yes in=0 out=0",
    };
    EXPECT_EQ(Log(), expected);
}

TEST_F(DocumentEvents, AnInformationContextAndAnAbortedDocumentHaveTheirEvents) {
    HDC ic = CreateICW(nullptr, kPrinter, nullptr, nullptr);
    ASSERT_NE(ic, nullptr);
    ASSERT_TRUE(DeleteDC(ic));
    HDC dc = CreateDCW(nullptr, kPrinter, nullptr, nullptr);
    ASSERT_GT(Start(dc), 0);
    ASSERT_EQ(AbortDoc(dc), 1);
    ASSERT_GT(Start(dc), 0);
    ASSERT_TRUE(DeleteDC(dc));  // with the document open
    std::vector<int> events;
    for (const std::string& line : Log())
        if (std::isdigit(static_cast<unsigned char>(line[0]))) events.push_back(std::stoi(line));
    // The information context gives 1, 2 and 10. AbortDoc gives 9, and deleting the DC with a
    // document open gives 9 again before 10.
    EXPECT_EQ(events, (std::vector<int>{1, 2, 10, 1, 2, 5, 13, 9, 5, 13, 9, 10}));
    // The first event is the information context's CREATEDCPRE.
    EXPECT_NE(Log()[0].find(" ic=1 "), std::string::npos) << Log()[0];
}

TEST_F(DocumentEvents, SettingsTheDriverGivesAtCreationAreTheDcs) {
    // With this wish the DLL hands back settings at creation, and DrvEnablePDEV's log line shows
    // that they reached it.
    Wish(u"settings=7");
    HDC dc = CreateDCW(nullptr, kPrinter, nullptr, nullptr);
    ASSERT_NE(dc, nullptr);
    const std::string enable = DriverLine("DrvEnablePDEV");
    EXPECT_NE(enable.find("copies=7"), std::string::npos) << enable;
    DeleteDC(dc);
}

// A refusal stops the call before the spooler or the driver acts.
struct RefusalCase {
    const char* name;
    int event;
    std::function<bool(HDC*)> call;  // true when the call failed as it should
    const char* notReached;          // the driver callback the refusal kept away
};
void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

// Each case refuses one event and makes the call that raises it.
const RefusalCase kRefusals[] = {
    {"CreateDc", DOCUMENTEVENT_CREATEDCPRE,
     [](HDC* dc) { return (*dc = CreateDCW(nullptr, kPrinter, nullptr, nullptr)) == nullptr; }, "DrvEnablePDEV"},
    {"StartDoc", DOCUMENTEVENT_STARTDOC,
     [](HDC* dc) {
         DOCINFOW info{sizeof(DOCINFOW), u"Report", nullptr, nullptr, 0};
         return StartDocW(*dc, &info) == SP_ERROR;
     },
     "DrvStartDoc"},
    {"StartPage", DOCUMENTEVENT_STARTPAGE,
     [](HDC* dc) {
         DOCINFOW info{sizeof(DOCINFOW), u"Report", nullptr, nullptr, 0};
         // A document is started first so that the refusal falls on StartPage.
         return StartDocW(*dc, &info) > 0 && StartPage(*dc) == SP_ERROR;
     },
     "DrvStartPage"},
    {"Escape", DOCUMENTEVENT_ESCAPE,
     [](HDC* dc) { return ExtEscape(*dc, PASSTHROUGH, 4, "\x02\x00hi", 0, nullptr) == SP_ERROR; }, "DrvEscape"},
    {"ResetDc", DOCUMENTEVENT_RESETDCPRE,
     [](HDC* dc) { return ResetDCW(*dc, nullptr) == nullptr; }, "DrvResetPDEV"},
};

class DocumentEventRefusal : public DocumentEvents, public testing::WithParamInterface<RefusalCase> {};

TEST_P(DocumentEventRefusal, FailsTheCallWithTheDriversError) {
    const RefusalCase& c = GetParam();
    // In the CreateDc case the call itself creates the DC.
    HDC dc = c.event == DOCUMENTEVENT_CREATEDCPRE ? nullptr : CreateDCW(nullptr, kPrinter, nullptr, nullptr);
    // Clears the creation's DrvEnablePDEV from the log so that notReached only sees the refused
    // call.
    w32::DebugLogClear();
    // The wish is the event number in two digits, so STARTDOC gives "refuse=05". It is set after
    // the DC exists so that creation is not refused.
    Wish(u"refuse=" + std::u16string(1, char16_t(u'0' + c.event / 10)) + char16_t(u'0' + c.event % 10));
    // Zeroing the error means ERROR_ACCESS_DENIED must come from the refusal.
    SetLastError(0);
    EXPECT_TRUE(c.call(&dc));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
    EXPECT_EQ(DriverLine(c.notReached), "");
    // dc stays null when creation was refused.
    if (dc) DeleteDC(dc);
}
INSTANTIATE_TEST_SUITE_P(All, DocumentEventRefusal, testing::ValuesIn(kRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
