// PJL/ACL requests to a USB printer: the bytes each request puts on the
// printer's device file (as the simulated printer logs them), what the
// requests make of good and bad answers, and the vendor status question.
// Printers that do not answer cost time-outs of the machine's virtual clock.
#include <gtest/gtest.h>
#include <windows.h>
#include <winspool.h>

#include <ostream>
#include <string>
#include <vector>

#include "machine/usbprinter.h"
#include "machinesetup/machinesetup.h"
#include "ui/ui/aclframe.h"
#include "ui/ui/aclrequest.h"
#include "ui/ui/uicontext.h"
#include "win32/setupapi/device_fixture.h"

namespace tam::test {
namespace {

namespace dev = w32::devices;
using Q = dev::UsbPrinterQuirk;

// Every job the printer receives starts with these bytes, and the golden test checks that the
// written bytes end with kJobEnd.
const std::string kJobStart = "\x1b%-12345X@PJL ENTER LANGUAGE=ACL\r\n";
const std::string kJobEnd = "\x1b%-12345X";

// Each int is cut to a char, so 0xAC and 0xFF keep their bit patterns as single bytes, and 0 bytes
// stay inside the string.
std::string Bytes(std::initializer_list<int> bytes) {
    std::string out;
    for (int b : bytes) out += char(b);
    return out;
}

// The rule's fields are filled in an order that differs from the parameter order: command comes
// second, times fourth, value fifth and text last, with the unnamed members fixed at {} and 1.
dev::UsbPrinterRule Rule(Q quirk, DWORD value = 0, std::string text = {}, WORD command = 0, DWORD times = 0) {
    return {quirk, command, {}, times, value, 1, std::move(text)};
}

constexpr char16_t kPrinterName[] = u"Korvan T42";

class AclRequests : public DeviceTest {
protected:
    // The printer handle is closed before the base fixture tears down the simulated machine it
    // belongs to.
    void TearDown() override {
        if (printer_) ClosePrinter(printer_);
        DeviceTest::TearDown();
    }
    // A printer plugged in on USB001 and a queue on its port.
    void Plug(dev::UsbPrinterDescription description = {}, const char16_t* queuePort = u"USB001") {
        dev::UsbPrinterTraits traits;
        traits.description = std::move(description);
        // The function id kept here is what Log and DescribeUsbPrinter use to address this device.
        function_ = AttachPrinter(traits);
        setup::PrinterSettings settings;
        settings.port = queuePort;
        // An ASSERT inside a void helper only returns from Plug, so callers must not expect
        // printer_ to be open after a failure here.
        ASSERT_EQ(setup::InstallPrinter(machine(), setup::DriverFiles{}, kPrinterName, settings), DWORD(ERROR_SUCCESS));
        PRINTER_DEFAULTSW defaults{nullptr, nullptr, PRINTER_ACCESS_USE};
        ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(kPrinterName), &printer_, &defaults));
    }
    // Entries keep the order in which the simulated printer logged them.
    std::vector<dev::UsbPrinterLogEntry> Log(dev::UsbPrinterEvent event) const {
        std::vector<dev::UsbPrinterLogEntry> entries;
        for (auto& entry : dev::UsbPrinterLog(function_))
            if (entry.event == event) entries.push_back(entry);
        return entries;
    }
    std::string Written() const {
        std::string bytes;
        // Concatenating the writes in order gives the byte stream exactly as it reached the device
        // file, whatever the split into separate writes.
        for (const auto& entry : Log(dev::UsbPrinterEvent::Write)) bytes += entry.bytes;
        return bytes;
    }
    HANDLE printer_ = nullptr;
    std::u16string function_;
};

// --- The bytes of a request --------------------------------------------------

struct GoldenCase {
    const char* name;
    int (*send)(HANDLE printer);
    std::string header;   // the 16 request header bytes
    size_t payloadSize;
    size_t writes;        // the job start, the header, the payload when there is one, the job end
};
void PrintTo(const GoldenCase& c, std::ostream* out) { *out << c.name; }

const GoldenCase kGolden[] = {
    {"SleepTime300",
     [](HANDLE p) {
         int value = 300;
         return AclSendCommand(p, &value, TRUE, kAclSetSleepTime);
     },
     Bytes({0x00, 0xAC, 0xFF, 0x82, 0x01, 0x2C, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}), 0, 3},
    {"ShutdownTime8",
     [](HANDLE p) {
         int value = 8;
         return AclSendText(p, &value, TRUE, kAclSetText, "OID_PLATFORM_AUTO_SHUTDOWN_TIME");
     },
     Bytes({0x00, 0xAC, 0xFF, 0x20, 0x00, 0x21, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}), 33, 4},
    {"FiveLineQuery",
     [](HANDLE p) {
         int values[5] = {60, 0, 0, 4, 0};
         return AclQueryDeviceSettings(p, values);
     },
     Bytes({0x00, 0xAC, 0xFF, 0x21, 0x01, 0x1B, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}), 283, 4},
};

class AclGolden : public AclRequests, public testing::WithParamInterface<GoldenCase> {};

TEST_P(AclGolden, RequestBytesAsThePrinterGetsThem) {
    const GoldenCase& c = GetParam();
    Plug();
    EXPECT_EQ(c.send(printer_), 1);
    const std::string written = Written();
    // The size check comes first so that the substr calls below read bytes the request really
    // wrote; for FiveLineQuery this is the job start, 16, 283 and the job end.
    ASSERT_EQ(written.size(), kJobStart.size() + 16 + c.payloadSize + kJobEnd.size());
    EXPECT_EQ(written.substr(0, kJobStart.size()), kJobStart);
    EXPECT_EQ(written.substr(kJobStart.size(), 16), c.header);
    EXPECT_EQ(written.substr(written.size() - kJobEnd.size()), kJobEnd);
    // Counting write entries catches a request whose bytes are right but that merges or splits its
    // writes.
    EXPECT_EQ(Log(dev::UsbPrinterEvent::Write).size(), c.writes);
}

INSTANTIATE_TEST_SUITE_P(Requests, AclGolden, testing::ValuesIn(kGolden),
                         [](const testing::TestParamInfo<GoldenCase>& info) { return std::string(info.param.name); });

TEST_F(AclRequests, TheQueryCarriesTheFiveLinesVerbatim) {
    Plug();
    int values[5] = {60, 0, 0, 4, 0};
    // The values hold the query's defaults, and only the logged request payload is checked here.
    ASSERT_EQ(AclQueryDeviceSettings(printer_, values), 1);
    const auto requests = Log(dev::UsbPrinterEvent::Request);
    ASSERT_EQ(requests.size(), 1u);
    // The five lines are compared byte for byte, the differing Idr/IDr spellings included, each
    // ending in a bare carriage return.
    EXPECT_EQ(requests[0].bytes,
              "Sleeptime=<!--#ssi Idr OID_PLATFORM_SLEEP_TIME -->\r"
              "Silent=<!--#ssi Idr OID_PLATFORM_QUIET -->\r"
              "EnableShut=<!--#ssi IDr OID_PLATFORM_AUTO_SHUTDOWN_ENABLED -->\r"
              "Shuttime=<!--#ssi IDr OID_PLATFORM_AUTO_SHUTDOWN_TIME -->\r"
              "Shutcondition=<!--#ssi IDr OID_PLATFORM_AUTO_SHUTDOWN_CONDITION -->\r");
}

// The installer's frames come whole from the same encoder.
TEST(AclFrame, JobsOfTheInstallersRequests) {
    struct Case {
        const char* name;
        WORD command;
        WORD argument;
        std::string payload;
        std::string header;
    };
    const std::string hostName = "<!--#ssi IDr OID_NETWORK_HOST_NAME -->";
    const Case cases[] = {
        {"addresses", 0xFF0F, 0, "", Bytes({0x00, 0xAC, 0xFF, 0x0F, 0x00, 0x00})},
        {"host name", 0xFF21, WORD(hostName.size()), hostName, Bytes({0x00, 0xAC, 0xFF, 0x21, 0x00, 0x26})},
        {"wireless page", 0xFF84, 2, "", Bytes({0x00, 0xAC, 0xFF, 0x84, 0x00, 0x02})},
    };
    for (const auto& c : cases) {
        // Each frame is the job start, a 6-byte command header padded with ten zero bytes to 16,
        // the payload and the job end.
        const std::string expected = kJobStart + c.header + std::string(10, '\0') + c.payload + kJobEnd;
        EXPECT_EQ(AclFrameJob(c.command, c.argument, c.payload), expected) << c.name;
    }
    EXPECT_EQ(hostName.size(), 38u);
}

// --- What the requests make of the printer's answers ---------------------------

struct AnswerCase {
    const char* name;
    std::vector<dev::UsbPrinterRule> rules;
    int result;
    // The sixth element 77 is never among the five settings, so a value other than 77 there means
    // the query wrote past five ints.
    std::vector<int> values;  // after the query, from the defaults 60 0 0 4 0 (and a sixth element 77)
};
void PrintTo(const AnswerCase& c, std::ostream* out) { *out << c.name; }

// The printer holds 300, 0, 1, 4, 0 for the five settings.
const AnswerCase kAnswers[] = {
    {"Good", {}, 1, {300, 0, 1, 4, 0, 77}},
    {"StatusZero", {Rule(Q::StatusZero)}, 0, {300, 0, 1, 4, 0, 77}},
    {"WrongEcho", {Rule(Q::WrongEcho, 0xFF20)}, 0, {300, 0, 1, 4, 0, 77}},
    {"EmptyFirstValue", {Rule(Q::Text, 0, "Sleeptime=\rSilent=1\r")}, 1, {60, 1, 0, 4, 0, 77}},
    {"SixthEquals", {Rule(Q::Text, 0, "a=1\rb=2\rc=3\rd=4\re=5\rf=6\r")}, 1, {1, 2, 3, 4, 5, 77}},
    {"OverLongValue", {Rule(Q::Text, 0, "Sleeptime=12345678\rSilent=1\r")}, 1, {60, 1, 0, 4, 0, 77}},
    {"SevenCharacters", {Rule(Q::Text, 0, "Sleeptime=1234567\r")}, 1, {1234567, 0, 0, 4, 0, 77}},
    {"NoFinalCr", {Rule(Q::Text, 0, "Sleeptime=5\rSilent=1")}, 1, {5, 1, 0, 4, 0, 77}},
    {"LengthOverAShortBody", {Rule(Q::Length, 65535)}, 1, {300, 0, 1, 4, 0, 77}},
    {"LongBody", {Rule(Q::Text, 0, std::string(3000, 'x') + "=9\r")}, 1, {60, 0, 0, 4, 0, 77}},
    {"Garbage", {Rule(Q::Garbage, 0, "zz")}, 0, {60, 0, 0, 4, 0, 77}},
    {"Silence", {Rule(Q::Silence)}, 0, {60, 0, 0, 4, 0, 77}},
    {"FailedRead", {Rule(Q::FailRead)}, 0, {60, 0, 0, 4, 0, 77}},
    {"FailedWrite", {Rule(Q::FailWrite)}, 0, {60, 0, 0, 4, 0, 77}},
    {"Unplugged", {Rule(Q::Unplug)}, 0, {60, 0, 0, 4, 0, 77}},
};

class AclAnswers : public AclRequests, public testing::WithParamInterface<AnswerCase> {};

TEST_P(AclAnswers, QueryResultAndValues) {
    const AnswerCase& c = GetParam();
    dev::UsbPrinterDescription description;
    description.rules = c.rules;
    Plug(description);
    int values[6] = {60, 0, 0, 4, 0, 77};
    const DWORD before = GetTickCount();
    EXPECT_EQ(AclQueryDeviceSettings(printer_, values), c.result);
    // However the printer answers, the request ends within one read time-out.
    EXPECT_LE(GetTickCount() - before, description.readTimeout);
    EXPECT_EQ(std::vector<int>(values, values + 6), c.values);
}

INSTANTIATE_TEST_SUITE_P(Printers, AclAnswers, testing::ValuesIn(kAnswers),
                         [](const testing::TestParamInfo<AnswerCase>& info) { return std::string(info.param.name); });

TEST_F(AclRequests, AFailedWriteWaitsForNoReply) {
    dev::UsbPrinterDescription description;
    description.rules = {Rule(Q::FailWrite)};
    Plug(description);
    int value = 3;
    const DWORD before = GetTickCount();
    EXPECT_EQ(AclSendCommand(printer_, &value, FALSE, kAclQuerySleepTime), 0);
    // A failed write returns at once: no time passes on the virtual clock, the value is kept and
    // no request is logged.
    EXPECT_EQ(GetTickCount() - before, 0u);
    EXPECT_EQ(value, 3);
    EXPECT_TRUE(Log(dev::UsbPrinterEvent::Request).empty());
}

TEST_F(AclRequests, QueriedValuesAndWhatIsLeftWhenNothingCame) {
    struct Case {
        const char* name;
        std::vector<dev::UsbPrinterRule> rules;
        int (*ask)(HANDLE, int*);
        int result;
        int value;
    };
    auto sleepMinutes = [](HANDLE p, int* v) { return AclSendCommand(p, v, FALSE, kAclQuerySleepTime); };
    auto quiet = [](HANDLE p, int* v) { return AclSendText(p, v, FALSE, kAclQueryText, "<!--#ssi Idr OID_PLATFORM_QUIET -->"); };
    // The printer's sleep time of 300 answers the sleep-minutes query with 5; with status 00 00
    // the command query leaves the value at -1, while the text query has already stored its answer
    // 1 but still returns 0.
    const Case cases[] = {
        {"sleep minutes", {}, sleepMinutes, 1, 5},
        {"sleep minutes, status 00 00", {Rule(Q::StatusZero)}, sleepMinutes, 0, -1},
        {"quiet", {Rule(Q::Text, 0, "1")}, quiet, 1, 1},
        {"quiet, status 00 00", {Rule(Q::Text, 0, "1"), Rule(Q::StatusZero)}, quiet, 0, 1},
        {"quiet, read failed", {Rule(Q::FailRead)}, quiet, 0, -1},
        {"quiet, silence", {Rule(Q::Silence)}, quiet, 0, -1},
    };
    Plug();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dev::UsbPrinterDescription description;
        description.rules = c.rules;
        // The same plugged printer is re-described for each case, so rules and settings from
        // earlier cases do not carry over.
        dev::DescribeUsbPrinter(function_, description);  // the printer starts afresh
        int value = -1;
        EXPECT_EQ(c.ask(printer_, &value), c.result);
        EXPECT_EQ(value, c.value);
    }
}

TEST_F(AclRequests, ASettingSetIsTheOneReadBack) {
    Plug();
    int value = 8;
    ASSERT_EQ(AclSendText(printer_, &value, TRUE, kAclSetText, "OID_PLATFORM_AUTO_SHUTDOWN_TIME"), 1);
    value = 12;
    ASSERT_EQ(AclSendCommand(printer_, &value, TRUE, kAclSetSleepTime), 1);
    value = 1;
    ASSERT_EQ(AclSendCommand(printer_, &value, TRUE, kAclSetSilent), 1);
    int values[5] = {60, 0, 0, 4, 0};
    ASSERT_EQ(AclQueryDeviceSettings(printer_, values), 1);
    // The 12 set through kAclSetSleepTime reads back as 720, sixty times as much; the shutdown
    // time 8 and silent 1 come back as set, and the third setting keeps the printer's 1.
    EXPECT_EQ(std::vector<int>(values, values + 5), (std::vector<int>{720, 1, 1, 8, 0}));
}

TEST_F(AclRequests, APrinterOnAParallelPortGetsNoRequest) {
    // With the queue on LPT1: none of the three requests writes anything, each returns 0, and the
    // in-out values stay untouched.
    Plug({}, u"LPT1:");
    int value = 300;
    EXPECT_EQ(AclSendCommand(printer_, &value, TRUE, kAclSetSleepTime), 0);
    EXPECT_EQ(AclSendText(printer_, &value, FALSE, kAclQueryText, "OID_PLATFORM_QUIET"), 0);
    EXPECT_EQ(value, 300);
    int values[5] = {60, 0, 0, 4, 0};
    EXPECT_EQ(AclQueryDeviceSettings(printer_, values), 0);
    EXPECT_EQ(std::vector<int>(values, values + 5), (std::vector<int>{60, 0, 0, 4, 0}));
    EXPECT_TRUE(Log(dev::UsbPrinterEvent::Write).empty());
}

// --- The vendor status -----------------------------------------------------------

struct StatusCase {
    const char* name;
    std::string vendorStatus;
    bool unplugged;
    const char16_t* port;
    int result;
};
void PrintTo(const StatusCase& c, std::ostream* out) { *out << c.name; }

const StatusCase kStatuses[] = {
    {"Ready1", "\x01", false, u"USB001", 1},
    {"Ready2", "\x02", false, u"USB001", 1},
    {"Ready3", "\x03\x00", false, u"USB001", 1},
    {"Busy0", std::string(1, '\0'), false, u"USB001", 0},
    {"Busy4", "\x04", false, u"USB001", 0},
    {"NoStatus", "", false, u"USB001", -1},
    {"Unplugged", "\x01", true, u"USB001", -1},
    {"ParallelPort", "\x01", false, u"LPT1:", -1},
};

class AclStatus : public AclRequests, public testing::WithParamInterface<StatusCase> {
protected:
    static LRESULT CALLBACK PageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        return DefWindowProcW(window, message, wParam, lParam);
    }
};

TEST_P(AclStatus, MapsTheVendorStatus) {
    const StatusCase& c = GetParam();
    dev::UsbPrinterDescription description;
    description.vendorStatus = c.vendorStatus;
    Plug(description, c.port);
    if (c.unplugged) {
        ASSERT_EQ(w32::pnp::Detach(function_), DWORD(ERROR_SUCCESS));
    }
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = PageProc;
    // The extra window bytes must reach past kContextWindowWord by one pointer so that
    // SetWindowLongPtrW can store the context there.
    windowClass.cbWndExtra = kContextWindowWord + sizeof(LONG_PTR);
    windowClass.lpszClassName = u"AclStatusPage";
    ASSERT_TRUE(RegisterClassW(&windowClass));
    HWND page = CreateWindowW(u"AclStatusPage", u"", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(page);
    // The context outlives the page window, since QueryPrinterStatus reads it through the window
    // word.
    auto context = std::make_unique<UiContext>();
    context->printer = printer_;
    SetWindowLongPtrW(page, kContextWindowWord, reinterpret_cast<LONG_PTR>(context.get()));
    EXPECT_EQ(QueryPrinterStatus(page), c.result);
    DestroyWindow(page);
    UnregisterClassW(u"AclStatusPage", nullptr);
    bool asked = false;
    // The control code is checked in the log so that the status request is known to be sent only
    // to a plugged-in USB printer, and not merely to fail afterwards.
    for (const auto& entry : Log(dev::UsbPrinterEvent::Control)) asked |= entry.code == 0x22003C;
    EXPECT_EQ(asked, std::u16string(c.port) == u"USB001" && !c.unplugged);
}

INSTANTIATE_TEST_SUITE_P(Statuses, AclStatus, testing::ValuesIn(kStatuses),
                         [](const testing::TestParamInfo<StatusCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tam::test
