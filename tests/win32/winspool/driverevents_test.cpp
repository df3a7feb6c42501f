// The spooler tells a printer's user-interface DLL (the driver's
// configuration file, here the test module TamFakeUi.dll) of the printer's
// addition, changes and deletion (DrvPrinterEvent) and of the driver's
// deletion (DrvDriverEvent), acting for the client while the DLL runs.
#include <winddiui.h>

#include <sstream>

#include "machine/debuglog.h"
#include "spooler_fixture.h"
#include "support/case_names.h"

namespace {

constexpr char16_t kEventsPrinter[] = u"Korvan Events";
constexpr char16_t kDriver[] = u"Korvan Events Driver";

class DriverEvents : public tam::test::UiDriverPrinterTest {
protected:
    void InstallDriverOnly() {
        tam::test::DriverFiles driver;
        driver.name = kDriver;
        driver.configFile = u"TamFakeUi.dll";
        driver.hostFiles[driver.configFile] = tam::setup::BuiltFolder() / "TamFakeUi.dll";
        ASSERT_EQ(tam::test::InstallDriver(machine(), driver), DWORD(ERROR_SUCCESS));
        w32::DebugLogClear();
    }
    void Install() {
        InstallDriverOnly();
        ASSERT_EQ(tam::test::AddTestPrinter(kEventsPrinter, kDriver), DWORD(ERROR_SUCCESS));
        w32::DebugLogClear();
    }
    void Wish(const std::u16string& wishes) { machine().SetEnvironment(u"TAM_FAKEUI", &wishes); }
    // The lines the module logged for `function`.
    static std::vector<std::string> Events(const std::string& function) {
        std::vector<std::string> lines;
        std::istringstream log(w32::DebugLogText());
        for (std::string line; std::getline(log, line);)
            if (line.rfind("fakeui " + function + " ", 0) == 0) lines.push_back(line.substr(8 + function.size()));
        return lines;
    }
};

TEST_F(DriverEvents, AddingAPrinterInitialisesItForTheDriverActingForTheClient) {
    InstallDriverOnly();
    ASSERT_EQ(tam::test::AddTestPrinter(kEventsPrinter, kDriver), DWORD(ERROR_SUCCESS));
    EXPECT_EQ(Events("DrvPrinterEvent"),
              std::vector<std::string>{"Korvan Events event=3 flags=1 lparam=0 client=yes"});
}

TEST_F(DriverEvents, ADriverThatRefusesTheNewPrinterFailsItsAddition) {
    InstallDriverOnly();
    Wish(u"refuse-printer=3");
    EXPECT_EQ(tam::test::AddTestPrinter(kEventsPrinter, kDriver), DWORD(ERROR_ACCESS_DENIED));
    EXPECT_EQ(Open(kEventsPrinter), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PRINTER_NAME));
}

TEST_F(DriverEvents, ChangesOfThePrintersInformationReachTheDriverAsACacheRefresh) {
    Install();
    HANDLE printer = Open(kEventsPrinter);
    ASSERT_NE(printer, nullptr);
    std::vector<BYTE> info = Fetch([&](LPBYTE buffer, DWORD size, LPDWORD needed, LPDWORD) {
        return GetPrinterW(printer, 5, buffer, size, needed);
    });
    ASSERT_FALSE(info.empty());
    SetLastError(0xdeadbeef);
    ASSERT_TRUE(SetPrinterW(printer, 5, info.data(), 0));
    EXPECT_EQ(GetLastError(), 0xdeadbeefu);  // the event leaves the caller's last error alone
    EXPECT_TRUE(SetPrinterW(printer, 0, nullptr, PRINTER_CONTROL_PAUSE));  // a command is no change of information
    EXPECT_EQ(Events("DrvPrinterEvent"),
              std::vector<std::string>{"Korvan Events event=5 flags=1 lparam=0 client=yes"});
}

TEST_F(DriverEvents, DeletingThePrinterTellsTheDriverOnlyWhenTheDeletionIsAllowed) {
    Install();
    HANDLE user = Open(kEventsPrinter, PRINTER_ACCESS_USE);
    ASSERT_NE(user, nullptr);
    EXPECT_FALSE(DeletePrinter(user));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
    EXPECT_TRUE(Events("DrvPrinterEvent").empty());

    HANDLE printer = Open(kEventsPrinter);
    ASSERT_TRUE(DeletePrinter(printer));
    EXPECT_EQ(Events("DrvPrinterEvent"),
              std::vector<std::string>{"Korvan Events event=4 flags=1 lparam=0 client=yes"});
}

TEST_F(DriverEvents, DeletingTheDriverTellsItWhileItsFilesAreThere) {
    Install();
    // In use by a printer: refused, and the driver hears nothing.
    EXPECT_FALSE(DeletePrinterDriverExW(nullptr, nullptr, const_cast<LPWSTR>(kDriver), DPD_DELETE_ALL_FILES, 0));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_PRINTER_DRIVER_IN_USE));
    EXPECT_TRUE(Events("DrvDriverEvent").empty());

    ASSERT_TRUE(DeletePrinter(Open(kEventsPrinter)));
    ASSERT_TRUE(DeletePrinterDriverExW(nullptr, nullptr, const_cast<LPWSTR>(kDriver), DPD_DELETE_ALL_FILES, 0))
        << GetLastError();
    const std::string config = w32::ToUtf8(ConfigPath(u"TamFakeUi.dll"));
    EXPECT_EQ(Events("DrvDriverEvent"),
              std::vector<std::string>{"event=2 level=3 lparam=0 name=Korvan Events Driver config=" + config +
                                       " there=yes"});
    EXPECT_EQ(GetFileAttributesW(ConfigPath(u"TamFakeUi.dll").c_str()), INVALID_FILE_ATTRIBUTES);
}

// A driver's event handler that calls the spooler from a thread of its own
// and waits for it (TamFakeUi with "thread=1") finds the spooler free: the
// event comes outside the spooler's registry transaction. The handler gives
// up after two seconds, so that a spooler holding its lock fails the test
// instead of hanging it: on a real clock, since a virtual one stands still
// while the thread is blocked outside the layer's waits.
enum class Step { AddPrinter, ChangePrinter, DeletePrinter, DeleteDriver };
struct ThreadCase {
    const char* name;
    Step step;
    std::string thread;  // what the handler's thread logged
};
void PrintTo(const ThreadCase& c, std::ostream* os) { *os << tam::test::CaseName(c.name); }

class DriverEventsCallingTheSpooler : public DriverEvents, public testing::WithParamInterface<ThreadCase> {
protected:
    w32::MachineSettings MakeSettings() const override {
        w32::MachineSettings settings = DriverEvents::MakeSettings();
        settings.virtualClock = false;
        return settings;
    }
    static DWORD EventSeen(HANDLE printer) {
        DWORD seen = 0, type = 0, size = 0;
        EXPECT_EQ(GetPrinterDataW(printer, u"EventSeen", &type, reinterpret_cast<LPBYTE>(&seen),
                                  sizeof(seen), &size),
                  DWORD(ERROR_SUCCESS));
        EXPECT_EQ(type, DWORD(REG_DWORD));
        return seen;
    }
};

TEST_P(DriverEventsCallingTheSpooler, FromAThreadTheHandlerWaitsFor) {
    const ThreadCase& c = GetParam();
    if (c.step == Step::AddPrinter) {
        InstallDriverOnly();
        Wish(u"thread=1");
        ASSERT_EQ(tam::test::AddTestPrinter(kEventsPrinter, kDriver), DWORD(ERROR_SUCCESS));
    } else {
        Install();
        if (c.step == Step::DeleteDriver) {
            ASSERT_TRUE(DeletePrinter(Open(kEventsPrinter)));
        }
        w32::DebugLogClear();
        Wish(u"thread=1");
    }
    HANDLE printer = nullptr;
    switch (c.step) {
        case Step::AddPrinter:
            printer = Open(kEventsPrinter);
            ASSERT_NE(printer, nullptr);
            EXPECT_EQ(EventSeen(printer), 3u);  // what the thread wrote stays
            break;
        case Step::ChangePrinter: {
            printer = Open(kEventsPrinter);
            ASSERT_NE(printer, nullptr);
            std::vector<BYTE> info = Fetch([&](LPBYTE buffer, DWORD size, LPDWORD needed, LPDWORD) {
                return GetPrinterW(printer, 2, buffer, size, needed);
            });
            ASSERT_FALSE(info.empty());
            SetLastError(0xdeadbeef);
            ASSERT_TRUE(SetPrinterW(printer, 2, info.data(), 0));
            EXPECT_EQ(GetLastError(), 0xdeadbeefu);
            EXPECT_EQ(EventSeen(printer), 5u);
            break;
        }
        case Step::DeletePrinter:
            SetLastError(0xdeadbeef);
            ASSERT_TRUE(DeletePrinter(Open(kEventsPrinter)));
            EXPECT_EQ(GetLastError(), 0xdeadbeefu);
            EXPECT_EQ(Open(kEventsPrinter), nullptr);  // deleted after the event all the same
            break;
        case Step::DeleteDriver:
            SetLastError(0xdeadbeef);
            ASSERT_TRUE(DeletePrinterDriverExW(nullptr, nullptr, const_cast<LPWSTR>(kDriver), DPD_DELETE_ALL_FILES, 0));
            EXPECT_EQ(GetLastError(), 0xdeadbeefu);
            EXPECT_EQ(GetFileAttributesW(ConfigPath(u"TamFakeUi.dll").c_str()), INVALID_FILE_ATTRIBUTES);
            break;
    }
    EXPECT_EQ(Events("EventThread"), std::vector<std::string>{c.thread});
}

const ThreadCase kThreadCases[] = {
    {"AddPrinter", Step::AddPrinter, "printer event=3 written=0 read=0 seen=3"},
    {"ChangePrinter", Step::ChangePrinter, "printer event=5 written=0 read=0 seen=5"},
    {"DeletePrinter", Step::DeletePrinter, "printer event=4 written=0 read=0 seen=4"},
    {"DeleteDriver", Step::DeleteDriver, "driver event=2 found=yes"},
};
INSTANTIATE_TEST_SUITE_P(All, DriverEventsCallingTheSpooler, testing::ValuesIn(kThreadCases),
                         [](const testing::TestParamInfo<ThreadCase>& info) { return std::string(info.param.name); });

}  // namespace
