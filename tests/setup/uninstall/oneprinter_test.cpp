// The one-printer road and the positions both roads post: the chosen
// printer goes (through the printer interface, or the spooler when the
// interface could not take it), every other printer, driver and file stays;
// the package's devices are marked for reinstallation, and the flagged
// devices of the driver go only when its printer was the only one listed
// on a multifunction model.
#include <gtest/gtest.h>

#include <algorithm>

#include "installed_machine.h"
#include "machine/debuglog.h"
#include "support/case_names.h"

namespace tam::test {
namespace {

const std::vector<int> kOnePrinterPositions{5, 20, 50, 80, 100};
const std::vector<int> kWholePackagePositions{5, 20, 30, 40, 50, 60, 75, 80, 100};

class OnePrinter : public InstalledMachineTest {
protected:
    static std::vector<std::u16string> Without(std::vector<std::u16string> names, const std::u16string& name) {
        names.erase(std::remove(names.begin(), names.end(), name), names.end());
        return names;
    }
    static DWORD ConfigFlags(const std::u16string& device) {
        HKEY key = nullptr;
        DWORD flags = 0, size = sizeof(flags);
        if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, (u"SYSTEM\\CurrentControlSet\\Enum\\" + device).c_str(), 0, KEY_READ,
                          &key) != ERROR_SUCCESS)
            return 0xFFFFFFFF;
        RegQueryValueExW(key, u"ConfigFlags", nullptr, nullptr, reinterpret_cast<LPBYTE>(&flags), &size);
        RegCloseKey(key);
        return flags;
    }
};

// The printer goes; every other printer, every driver and the package's
// files stay; the sleeps take 200 ms after 50, 80 ms after each model, and
// 200 ms after 80 and after 100.
TEST_F(OnePrinter, RemovesOnlyItsPrinter) {
    InstallEverything();
    ASSERT_FALSE(HasFatalFailure());
    const auto printers = PrinterNames();
    const auto drivers = DriverNames();
    RecordedPage recorded(ModelList());
    w32::DebugLogClear();
    const ULONGLONG start = GetTickCount64();

    recorded.page().RemovePrinterByName(u"Korvan T46 Series (Copy 1)", 2, u"Korvan T46 Series");

    EXPECT_EQ(GetTickCount64() - start, 200u + 4 * 80 + 200 + 200);
    EXPECT_EQ(recorded.Positions(), kOnePrinterPositions);
    EXPECT_EQ(PrinterNames(), Without(printers, u"Korvan T46 Series (Copy 1)"));
    EXPECT_EQ(DriverNames(), drivers);
    EXPECT_TRUE(Exists(u"C:\\Program Files\\Korvan\\T4x\\Scan\\KorvanScan.exe"));
    EXPECT_TRUE(Exists(u"C:\\Windows\\INF\\oem0.inf"));
    // The printer interface took it: the spooler found nothing left to do.
    EXPECT_EQ(w32::DebugLogText().find("printui: cannot"), std::string::npos) << w32::DebugLogText();
}

// A printer that is gone already (the user deleted it) leaves nothing to
// do; the road still posts every position.
TEST_F(OnePrinter, APrinterGoneAlreadyChangesNothing) {
    InstallEverything();
    ASSERT_FALSE(HasFatalFailure());
    const auto printers = PrinterNames();
    RecordedPage recorded(ModelList());

    recorded.page().RemovePrinterByName(u"Korvan T99 Series", 1, u"Korvan T99 Series");

    EXPECT_EQ(recorded.Positions(), kOnePrinterPositions);
    EXPECT_EQ(PrinterNames(), printers);
}

// A name with a quotation mark would end the quoted name given to the
// printer interface early, and the rest of it would name another printer:
// the interface is not asked, the spooler deletes the chosen printer alone.
TEST_F(OnePrinter, ANameWithAQuotationMarkIsNotHandedToThePrinterInterface) {
    InstallEverything();
    ASSERT_FALSE(HasFatalFailure());
    const std::u16string chosen = u"Mine\" /n \"Other Laser 42";
    AddPrinterOn({chosen.c_str(), u"Korvan T42 Series", u"USB001"});
    ASSERT_FALSE(HasFatalFailure());
    const auto printers = PrinterNames();
    RecordedPage recorded(ModelList());

    recorded.page().RemovePrinterByName(chosen.c_str(), 2, u"Korvan T42 Series");

    EXPECT_EQ(recorded.Positions(), kOnePrinterPositions);
    EXPECT_EQ(PrinterNames(), Without(printers, chosen));
}

// A name that makes the interface's argument longer than its 260
// characters would be cut: the interface is not asked.
TEST_F(OnePrinter, ANameTooLongForTheArgumentIsNotHandedToThePrinterInterface) {
    RecordedPage recorded(ModelList());
    const std::u16string chosen(230, u'K');
    w32::DebugLogClear();

    recorded.page().RemovePrinterByName(chosen.c_str(), 1, u"Korvan T42 Series");

    EXPECT_EQ(recorded.Positions(), kOnePrinterPositions);
    EXPECT_EQ(w32::DebugLogText().find("printui"), std::string::npos) << w32::DebugLogText();
}

// The flagged devices of the chosen driver go only when it was the only
// printer listed of a multifunction model; another maker's printer stays
// as it was.
struct FlaggedCase {
    const char* name;
    int listedPrinters;
    const char16_t* multiFunction;
    bool devicesGo;
};
void PrintTo(const FlaggedCase& c, std::ostream* os) { *os << c.name; }
const FlaggedCase kFlagged[] = {
    {"OnlyPrinterOfAMultifunctionModel", 1, u"1", true},
    {"OneOfTwoPrinters", 2, u"1", false},
    {"NotMultifunction", 1, u"0", false},
    {"MultifunctionMarkNotExactlyOne", 1, u"1 ", false},
};

class FlaggedDevices : public OnePrinter, public testing::WithParamInterface<FlaggedCase> {};

TEST_P(FlaggedDevices, GoOnlyForTheOnlyPrinterOfAMultifunctionModel) {
    const std::u16string ours = w32::pnp::PrinterOf(Attach(KorvanDevice(0x0042, u"SN42")));
    const std::u16string other = w32::pnp::PrinterOf(Attach(ForeignPrinter()));
    ASSERT_TRUE(DeviceExists(ours) && DeviceExists(other));
    const DWORD otherFlags = ConfigFlags(other);
    lstrcpyW(MultiFuncType, GetParam().multiFunction);
    RecordedPage recorded(ModelList());

    recorded.page().RemovePrinterByName(u"Korvan T42 Series", GetParam().listedPrinters, u"Korvan T42 Series");

    EXPECT_EQ(recorded.Positions(), kOnePrinterPositions);
    EXPECT_EQ(DeviceExists(ours), !GetParam().devicesGo);
    EXPECT_TRUE(DeviceExists(other));
    EXPECT_EQ(ConfigFlags(other), otherFlags);
}

INSTANTIATE_TEST_SUITE_P(Models, FlaggedDevices, testing::ValuesIn(kFlagged),
                         [](const auto& info) { return std::string(info.param.name); });

// The worker runs on a thread of its own: what it posts reaches the page's
// window, in order, once the page's thread looks at its queue.
TEST_F(OnePrinter, PositionsPostedByTheWorkerThreadReachThePage) {
    RecordedPage recorded(ModelList());
    struct Work {
        CDlg_UinstallDoing* page;
    } work{&recorded.page()};
    HANDLE worker = CreateThread(
        nullptr, 0,
        [](LPVOID parameter) -> DWORD {
            static_cast<Work*>(parameter)->page->RemovePrinterByName(u"Korvan T42 Series", 1, u"Korvan T42 Series");
            return 0;
        },
        &work, 0, nullptr);
    ASSERT_NE(worker, nullptr);
    ASSERT_EQ(WaitForSingleObject(worker, INFINITE), WAIT_OBJECT_0);
    CloseHandle(worker);
    EXPECT_EQ(recorded.Positions(), kOnePrinterPositions);
}

// With no model in the list, both roads still end with 80 and 100.
TEST_F(OnePrinter, AnEmptyModelListStillEndsBothRoads) {
    RecordedPage recorded({});
    recorded.page().RemovePrinterByName(u"Korvan T42 Series", 1, u"Korvan T42 Series");
    EXPECT_EQ(recorded.Positions(), kOnePrinterPositions);
    recorded.page().UninstallWholeModel();
    EXPECT_EQ(recorded.Positions(), kWholePackagePositions);
}

}  // namespace
}  // namespace tam::test
