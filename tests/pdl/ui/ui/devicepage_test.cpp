// The device settings page of the printer-properties sheet, worked by a
// person through PrinterPropertiesW for a printer on a simulated USB
// printer: the printer's settings shown, changed and sent back on Apply,
// the sleep time and silent choice kept as printer data, and shown again.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>
#include <prsht.h>
#include <winspool.h>

#include <optional>
#include <string>
#include <vector>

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

}  // namespace
}  // namespace tam::test
