// The device settings page of the printer-properties sheet, worked by a
// person through PrinterPropertiesW for a printer on a simulated USB
// printer: the printer's settings shown, changed and sent back on Apply,
// the sleep time and silent choice kept as printer data, and shown again.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>
#include <prsht.h>
#include <winspool.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "hhctrl/hhctrl.h"
#include "machine/usbprinter.h"
#include "machinesetup/machinesetup.h"
#include "support/test_picture.h"
#include "ui/res/uires.h"
#include "user32/scripteduser.h"
#include "win32/setupapi/device_fixture.h"

namespace tam::test {
namespace {

namespace dev = w32::devices;

constexpr char16_t kDevicePrinter[] = u"Korvan T42";
constexpr char16_t kDeviceSheetCaption[] = u"Korvan T42 Properties";
constexpr int kApplyButton = 0x3021;

class DevicePage : public DeviceTest {
protected:
    void SetUp() override {
        DeviceTest::SetUp();
        function_ = AttachPrinter();
        setup::PrinterSettings settings;
        settings.port = u"USB001";
        ASSERT_EQ(setup::InstallPrinter(machine(), setup::TamrendDriverFiles({}), kDevicePrinter, settings),
                  DWORD(ERROR_SUCCESS));
        PRINTER_DEFAULTSW access{nullptr, nullptr, PRINTER_ALL_ACCESS};
        ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(kDevicePrinter), &printer_, &access)) << GetLastError();
        user_.emplace([](const std::string& failure) { ADD_FAILURE() << failure; });
    }
    void TearDown() override {
        user_.reset();
        if (printer_) ClosePrinter(printer_);
        DeviceTest::TearDown();
    }

    // Opens the sheet, which `script` works and ends; PrinterPropertiesW's answer.
    BOOL Open(w32::ScriptedUser::DialogAnswer script) {
        user_->AnswerDialog(kDeviceSheetCaption, std::move(script));
        return PrinterPropertiesW(nullptr, printer_);
    }

    static HWND Page(HWND sheet) { return reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0)); }
    static HWND Item(HWND sheet, int id) { return GetDlgItem(Page(sheet), id); }
    static LRESULT SelectedData(HWND sheet, int id) {
        HWND combo = Item(sheet, id);
        const LRESULT at = SendMessageW(combo, CB_GETCURSEL, 0, 0);
        return at < 0 ? at : SendMessageW(combo, CB_GETITEMDATA, WPARAM(at), 0);
    }
    static void Choose(w32::ScriptedUser& user, HWND sheet, int id, const char16_t* item) {
        EXPECT_TRUE(user.Choose(Item(sheet, id), item)) << user.LastFailure();
    }
    static void Click(w32::ScriptedUser& user, HWND window) {
        EXPECT_TRUE(user.Click(window)) << user.LastFailure();
    }

    std::vector<dev::UsbPrinterLogEntry> Requests() const {
        std::vector<dev::UsbPrinterLogEntry> requests;
        for (auto& entry : dev::UsbPrinterLog(function_))
            if (entry.event == dev::UsbPrinterEvent::Request) requests.push_back(entry);
        return requests;
    }
    // A header-only request with its value.
    bool Requested(WORD command, WORD value) const {
        for (const auto& request : Requests())
            if (request.command == command && request.argument == value && request.bytes.empty()) return true;
        return false;
    }
    // A text request with its payload.
    bool Requested(WORD command, const std::string& payload) const {
        for (const auto& request : Requests())
            if (request.command == command && request.bytes == payload) return true;
        return false;
    }

    // A printer-data value as the spooler gives it: its type and text.
    std::u16string PrinterText(const char16_t* name, DWORD* type) const {
        WCHAR text[64] = {};
        DWORD size = 0;
        *type = 0;
        if (GetPrinterDataW(printer_, const_cast<LPWSTR>(name), type, reinterpret_cast<LPBYTE>(text), sizeof(text),
                            &size) != ERROR_SUCCESS)
            return u"<missing>";
        return text;
    }

    int RequestCount(WORD command) const {
        int count = 0;
        for (const auto& request : Requests()) count += request.command == command;
        return count;
    }
    void SetPrinterText(const char16_t* name, const std::u16string& text, DWORD bytes) {
        ASSERT_EQ(SetPrinterDataW(printer_, const_cast<LPWSTR>(name), REG_SZ,
                                  reinterpret_cast<LPBYTE>(const_cast<char16_t*>(text.c_str())), bytes),
                  DWORD(ERROR_SUCCESS));
    }
    static bool ApplyEnabled(HWND sheet) { return IsWindowEnabled(GetDlgItem(sheet, kApplyButton)) != FALSE; }

    HANDLE printer_ = nullptr;
    std::u16string function_;
    std::optional<w32::ScriptedUser> user_;
};

TEST_F(DevicePage, PrintersSettingsAreShownChangedSentAndKept) {
    const TestPicture picture("tam-device-page.png");
    EXPECT_TRUE(Open([&](w32::ScriptedUser& user, HWND sheet) {
        // The printer's 300 seconds are 5 minutes.
        EXPECT_EQ(SelectedData(sheet, IDC_DEVICE_SLEEP), 5);
        EXPECT_EQ(SelectedData(sheet, IDC_DEVICE_SHUTDOWN_TIME), 4);
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(sheet, kApplyButton)));
        Choose(user, sheet, IDC_DEVICE_SLEEP, u"15 minutes");
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(sheet, kApplyButton)));
        EXPECT_TRUE(user.Tick(Item(sheet, IDC_DEVICE_SILENT), true)) << user.LastFailure();
        Choose(user, sheet, IDC_DEVICE_SHUTDOWN_TIME, u"8 hours");
        EXPECT_TRUE(user.SavePng(sheet, picture.Path().u16string()));
        Click(user, GetDlgItem(sheet, kApplyButton));
        EXPECT_TRUE(Requested(0xFF82, 15));
        EXPECT_TRUE(Requested(0xFF86, 1));
        EXPECT_TRUE(Requested(0xFF20, "OID_PLATFORM_AUTO_SHUTDOWN_TIME=8"));
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(sheet, kApplyButton)));
        Click(user, GetDlgItem(sheet, IDOK));
    }));
    DWORD type = 0;
    EXPECT_EQ(PrinterText(u"SleepTime", &type), u"15");
    EXPECT_EQ(type, DWORD(REG_SZ));
    EXPECT_EQ(PrinterText(u"SilentPrint", &type), u"1");
    EXPECT_EQ(type, DWORD(REG_SZ));
    EXPECT_TRUE(Open([&](w32::ScriptedUser& user, HWND sheet) {
        EXPECT_EQ(SelectedData(sheet, IDC_DEVICE_SLEEP), 15);
        EXPECT_EQ(IsDlgButtonChecked(Page(sheet), IDC_DEVICE_SILENT), UINT(BST_CHECKED));
        EXPECT_EQ(SelectedData(sheet, IDC_DEVICE_SHUTDOWN_TIME), 8);
        Click(user, GetDlgItem(sheet, IDCANCEL));
    }));
}

// The shut-down choices a sheet sends are those changed in that sheet: a
// later sheet where nobody touched them sends none, though an earlier sheet
// changed them and was cancelled. The process keeps the module loaded
// between the sheets, as a program with another sheet open does.
TEST_F(DevicePage, LaterSheetSendsNoShutdownSettingItDidNotChange) {
    DWORD needed = 0;
    GetPrinterDriverW(printer_, nullptr, 2, nullptr, 0, &needed);
    std::vector<BYTE> driver(needed);
    ASSERT_TRUE(GetPrinterDriverW(printer_, nullptr, 2, driver.data(), needed, &needed));
    HMODULE held = LoadLibraryW(reinterpret_cast<DRIVER_INFO_2W*>(driver.data())->pConfigFile);
    ASSERT_NE(held, nullptr);
    EXPECT_TRUE(Open([&](w32::ScriptedUser& user, HWND sheet) {
        Choose(user, sheet, IDC_DEVICE_SHUTDOWN_TIME, u"8 hours");
        Choose(user, sheet, IDC_DEVICE_SHUTDOWN_CONDITION, u"When no port is active");
        Click(user, GetDlgItem(sheet, IDCANCEL));
    }));
    EXPECT_EQ(RequestCount(0xFF20), 0);
    EXPECT_TRUE(Open([&](w32::ScriptedUser& user, HWND sheet) {
        Choose(user, sheet, IDC_DEVICE_SLEEP, u"30 minutes");
        Click(user, GetDlgItem(sheet, IDOK));
    }));
    EXPECT_TRUE(Requested(0xFF82, 30));
    EXPECT_EQ(RequestCount(0xFF20), 0);
    FreeLibrary(held);
}

// A sleep time the printer refuses (status 00 00) is not written as printer
// data, nor is anything after it sent; the page stays changed.
TEST_F(DevicePage, RefusedSleepTimeWritesNoPrinterData) {
    dev::UsbPrinterDescription description;
    description.rules.push_back({dev::UsbPrinterQuirk::StatusZero, 0xFF82, {}, 0, 0, 1, {}});
    dev::DescribeUsbPrinter(function_, description);
    EXPECT_TRUE(Open([&](w32::ScriptedUser& user, HWND sheet) {
        Choose(user, sheet, IDC_DEVICE_SLEEP, u"15 minutes");
        EXPECT_TRUE(user.Tick(Item(sheet, IDC_DEVICE_SILENT), true)) << user.LastFailure();
        Click(user, GetDlgItem(sheet, kApplyButton));
        EXPECT_TRUE(Requested(0xFF82, 15));
        EXPECT_EQ(RequestCount(0xFF86), 0);
        EXPECT_TRUE(user.PumpUntil([&] { return ApplyEnabled(sheet); }, 1000));
        Click(user, GetDlgItem(sheet, IDCANCEL));
    }));
    DWORD type = 0;
    EXPECT_EQ(PrinterText(u"SleepTime", &type), u"<missing>");
    EXPECT_EQ(PrinterText(u"SilentPrint", &type), u"<missing>");
}

// Stored text that is no whole number counts as no stored sleep time: the
// page's choice is sent and written, though it reads like the text.
struct StoredTextCase {
    const char* name;
    std::u16string text;
    DWORD bytes;
};

const StoredTextCase kStoredTexts[] = {
    {"TrailingLetters", std::u16string(u"5abc", 5), 10},
    {"Unterminated", std::u16string(u"55", 2), 2},
    {"Empty", std::u16string(u"", 1), 2},
};

class DevicePageStoredText : public DevicePage, public testing::WithParamInterface<StoredTextCase> {};

TEST_P(DevicePageStoredText, CountsAsNoStoredSleepTime) {
    SetPrinterText(u"SleepTime", GetParam().text, GetParam().bytes);
    SetPrinterText(u"SilentPrint", std::u16string(u"0", 2), 4);
    EXPECT_TRUE(Open([&](w32::ScriptedUser& user, HWND sheet) {
        EXPECT_EQ(SelectedData(sheet, IDC_DEVICE_SLEEP), 5);
        Choose(user, sheet, IDC_DEVICE_SHUTDOWN_TIME, u"8 hours");
        Click(user, GetDlgItem(sheet, IDOK));
    }));
    EXPECT_TRUE(Requested(0xFF82, 5));
    DWORD type = 0;
    EXPECT_EQ(PrinterText(u"SleepTime", &type), u"5");
}

INSTANTIATE_TEST_SUITE_P(All, DevicePageStoredText, testing::ValuesIn(kStoredTexts),
                         [](const testing::TestParamInfo<StoredTextCase>& info) { return info.param.name; });

// What the page shows for printers that answer in different ways.
struct DescriptionCase {
    const char* name;
    std::map<std::string, std::string> oids;
    bool silence;          // the printer answers nothing
    LRESULT sleep;         // the sleep item shown
    LRESULT shutdownTime;  // the shut-down item shown
    bool shutdownShown;
};

const DescriptionCase kDescriptions[] = {
    {"OutOfTheBox", {}, false, 5, 4, true},
    {"ShutdownDisabled", {{"OID_PLATFORM_AUTO_SHUTDOWN_ENABLED", "0"}}, false, 5, 4, false},
    {"ThirtyMinutesTwoHours", {{"OID_PLATFORM_SLEEP_TIME", "1800"}, {"OID_PLATFORM_AUTO_SHUTDOWN_TIME", "2"}}, false,
     30, 2, true},
    // The defaults stand: 60 seconds, shut-down off (so not shown), 4 hours.
    {"Silent", {}, true, 1, 4, false},
};

class DevicePageDescriptions : public DevicePage, public testing::WithParamInterface<DescriptionCase> {};

TEST_P(DevicePageDescriptions, ShowThePrintersSettings) {
    const DescriptionCase& c = GetParam();
    dev::UsbPrinterDescription description;
    description.oids = c.oids;
    if (c.silence) description.rules.push_back({dev::UsbPrinterQuirk::Silence, 0, {}, 0, 0, 1, {}});
    dev::DescribeUsbPrinter(function_, description);
    EXPECT_TRUE(Open([&](w32::ScriptedUser& user, HWND sheet) {
        EXPECT_EQ(SelectedData(sheet, IDC_DEVICE_SLEEP), c.sleep);
        EXPECT_EQ(SelectedData(sheet, IDC_DEVICE_SHUTDOWN_TIME), c.shutdownTime);
        EXPECT_EQ(IsWindowVisible(Item(sheet, IDC_DEVICE_SHUTDOWN_TIME)) != FALSE, c.shutdownShown);
        EXPECT_EQ(IsWindowVisible(Item(sheet, IDC_DEVICE_SHUTDOWN_GROUP)) != FALSE, c.shutdownShown);
        Click(user, GetDlgItem(sheet, IDCANCEL));
    }));
}

INSTANTIATE_TEST_SUITE_P(All, DevicePageDescriptions, testing::ValuesIn(kDescriptions),
                         [](const testing::TestParamInfo<DescriptionCase>& info) { return info.param.name; });

// F1 on the sleep time opens its topic, the sheet's Help the page's.
TEST_F(DevicePage, HelpOpensTheTopicOfTheControlOrOfThePage) {
    w32::ClearHtmlHelpRequests();
    EXPECT_TRUE(Open([&](w32::ScriptedUser& user, HWND sheet) {
        SetFocus(Item(sheet, IDC_DEVICE_SLEEP));
        EXPECT_TRUE(user.Press(VK_F1));
        Click(user, GetDlgItem(sheet, IDHELP));
        Click(user, GetDlgItem(sheet, IDCANCEL));
    }));
    std::vector<DWORD_PTR> topics;
    for (const w32::HtmlHelpRequest& request : w32::HtmlHelpRequests()) topics.push_back(request.data);
    EXPECT_EQ(topics, (std::vector<DWORD_PTR>{1171, 511}));
}

}  // namespace
}  // namespace tam::test
