/*
 * Checks adding, listing, reading, changing, opening and deleting printers, and the default
 * printer, through the Win32 print calls. Tests build DEVMODEs with MakeDevMode, add the fixture's
 * laser with AddLaser, and compare DEVMODEs byte for byte with DevModeBytes. The local helpers
 * check that every pointer of a returned record lies inside its buffer. They also read the
 * printer's registry values to confirm what the spooler stored, including after the machine is
 * reopened or a key is edited directly.
 */
#include "spooler_fixture.h"

using tam::test::DriverFiles;
using tam::test::PrinterSettings;
using tam::test::SpoolerTest;
using Names = std::vector<std::u16string>;

namespace {

// Local printers plus connections: the flag set used to list every printer a user sees.
constexpr DWORD kLocal = PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS;
// Each printer has a subkey here named after it, holding values such as Name, Port, Printer Driver
// and Default DevMode.
const std::u16string kPrintersKey = u"SYSTEM\\CurrentControlSet\\Control\\Print\\Printers";

class Printers : public SpoolerTest {
protected:
    // Every pointer of a record lies inside the buffer that holds it.
    static void ExpectInside(const std::vector<BYTE>& buffer, const void* pointer) {
        // A null pointer passes, because optional fields may be absent. Otherwise the pointer must
        // satisfy data <= p < data + size, so a pointer one past the end fails.
        if (!pointer) return;
        auto* p = static_cast<const BYTE*>(pointer);
        EXPECT_GE(p, buffer.data());
        EXPECT_LT(p, buffer.data() + buffer.size());
    }

    // The first call passes no data only to learn the size. A failure there, such as a missing
    // value, returns an empty vector, so callers can't tell a missing value from an empty one.
    static std::vector<BYTE> QueryValue(HKEY key, const char16_t* name, DWORD* type = nullptr) {
        DWORD size = 0;
        if (RegQueryValueExW(key, name, nullptr, type, nullptr, &size) != ERROR_SUCCESS) return {};
        std::vector<BYTE> data(size);
        EXPECT_EQ(RegQueryValueExW(key, name, nullptr, type, data.data(), &size), ERROR_SUCCESS);
        return data;
    }
    // The byte count is halved into UTF-16 units and trailing nulls are stripped. For example, 12
    // bytes for "FILE:" with its terminator become 6 units and then "FILE:".
    static std::u16string QueryString(HKEY key, const char16_t* name) {
        std::vector<BYTE> data = QueryValue(key, name);
        std::u16string text(data.size() / 2, u'\0');
        if (!text.empty()) std::memcpy(text.data(), data.data(), text.size() * 2);
        while (!text.empty() && text.back() == 0) text.pop_back();
        return text;
    }
};

TEST_F(Printers, AddedPrinterIsListedByEnumPrintersAtLevels1And2) {
    // Both counters start at 99, so the test sees each reset to 0. With no printers, the call
    // succeeds even without a buffer.
    DWORD needed = 99, returned = 99;
    EXPECT_TRUE(EnumPrintersW(kLocal, nullptr, 2, nullptr, 0, &needed, &returned));  // none yet
    EXPECT_EQ(needed, 0u);
    EXPECT_EQ(returned, 0u);

    std::vector<BYTE> devMode = MakeDevMode(u"Korvan Laser", DMPAPER_A4, 2, 16);
    PrinterSettings settings;
    settings.devMode = AsDevMode(devMode);
    settings.comment = u"Second floor";
    settings.location = u"Room 12";
    ASSERT_EQ(AddLaser(settings), DWORD(ERROR_SUCCESS));

    DWORD count = 0;
    std::vector<BYTE> level1 = EnumPrinterBytes(kLocal, 1, count);
    ASSERT_EQ(count, 1u);
    auto* one = reinterpret_cast<PRINTER_INFO_1W*>(level1.data());
    // Level 1 joins name, driver and location with commas into pDescription.
    EXPECT_EQ(one->Flags, DWORD(PRINTER_ENUM_ICON8));
    EXPECT_EQ(Str(one->pName), u"Korvan Laser");
    EXPECT_EQ(Str(one->pDescription), u"Korvan Laser,Korvan Test Driver,Room 12");
    EXPECT_EQ(Str(one->pComment), u"Second floor");
    // All three strings of the level 1 record must point inside the buffer.
    for (const void* p : {(const void*)one->pName, (const void*)one->pDescription, (const void*)one->pComment})
        ExpectInside(level1, p);

    std::vector<BYTE> level2 = EnumPrinterBytes(kLocal, 2, count);
    ASSERT_EQ(count, 1u);
    auto* two = reinterpret_cast<PRINTER_INFO_2W*>(level2.data());
    // A local printer reports no server name.
    EXPECT_EQ(two->pServerName, nullptr);
    EXPECT_EQ(Str(two->pPrinterName), u"Korvan Laser");
    EXPECT_EQ(Str(two->pPortName), u"FILE:");
    EXPECT_EQ(Str(two->pDriverName), u"Korvan Test Driver");
    EXPECT_EQ(Str(two->pComment), u"Second floor");
    EXPECT_EQ(Str(two->pLocation), u"Room 12");
    EXPECT_EQ(Str(two->pPrintProcessor), u"winprint");
    EXPECT_EQ(Str(two->pDatatype), u"RAW");
    EXPECT_EQ(two->Attributes, DWORD(PRINTER_ATTRIBUTE_LOCAL));
    EXPECT_EQ(two->Priority, 1u);
    EXPECT_EQ(two->Status, 0u);
    EXPECT_EQ(two->cJobs, 0u);
    ASSERT_NE(two->pDevMode, nullptr);
    // The DEVMODE inside the buffer starts on a 4-byte boundary.
    EXPECT_EQ(reinterpret_cast<ULONG_PTR>(two->pDevMode) % 4, 0u);
    EXPECT_EQ(DevModeBytes(two->pDevMode), devMode);  // stored as given, driver part included
    ExpectInside(level2, two->pDevMode);
    // Checking the DEVMODE's last byte as well shows the whole block lies in the buffer, not just
    // its start.
    ExpectInside(level2, reinterpret_cast<const BYTE*>(two->pDevMode) + devMode.size() - 1);
}

TEST_F(Printers, EnumPrintersSortsByNameAndKeepsTheSizeProtocol) {
    // The printers are added out of order (zeta first), and the listing still comes back sorted by
    // name.
    ASSERT_EQ(tam::test::InstallDriver(machine(), DriverFiles{}), DWORD(ERROR_SUCCESS));
    for (const char16_t* name : {u"zeta", u"Alpha", u"beta"})
        ASSERT_EQ(tam::test::AddTestPrinter(name, u"Korvan Test Driver"), DWORD(ERROR_SUCCESS));
    EXPECT_EQ(PrinterNames(), (Names{u"Alpha", u"beta", u"zeta"}));

    DWORD needed = 0, returned = 0;
    // The probe without a buffer fails and reports needed. That must cover three fixed records
    // plus their strings, hence more than 3 * sizeof.
    EXPECT_FALSE(EnumPrintersW(kLocal, nullptr, 2, nullptr, 0, &needed, &returned));
    ASSERT_GT(needed, 3 * sizeof(PRINTER_INFO_2W));
    std::vector<BYTE> buffer(needed);
    DWORD again = 0;
    returned = 7;
    SetLastError(0);
    // One byte short still fails. Needed comes back unchanged, and returned is reset from 7 to 0,
    // so no partial records are claimed.
    EXPECT_FALSE(EnumPrintersW(kLocal, nullptr, 2, buffer.data(), needed - 1, &again, &returned));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(again, needed);
    EXPECT_EQ(returned, 0u);

    struct Case {
        DWORD flags, level;
        bool buffer;
        DWORD size;
        bool counts;
        DWORD error;
    };
    // Each case gives flags, level, whether a buffer is passed and its size, whether a count
    // pointer is passed, and the expected error. The shared-flag case fails on its flags.
    const Case refused[] = {
        {kLocal, 3, false, 0, true, ERROR_INVALID_LEVEL},
        {kLocal, 1, false, 64, true, ERROR_INVALID_USER_BUFFER},  // a size without a buffer
        {kLocal, 1, true, 0, false, RPC_X_NULL_REF_POINTER},      // nowhere to put the count
        {PRINTER_ENUM_LOCAL | PRINTER_ENUM_SHARED, 4, true, 0, true, ERROR_INVALID_FLAGS},
    };
    for (const auto& c : refused) {
        SetLastError(0);
        DWORD n = 0, r = 0;
        EXPECT_FALSE(EnumPrintersW(c.flags, nullptr, c.level, c.buffer ? buffer.data() : nullptr, c.size, &n,
                                   c.counts ? &r : nullptr));
        EXPECT_EQ(GetLastError(), c.error) << "level " << c.level;
    }

    // The default printer alone: the first one added.
    DWORD count = 0;
    // PRINTER_ENUM_DEFAULT lists only the default printer, which is zeta because it was added
    // first.
    std::vector<BYTE> defaults = EnumPrinterBytes(PRINTER_ENUM_DEFAULT, 1, count);
    ASSERT_EQ(count, 1u);
    EXPECT_EQ(Str(reinterpret_cast<PRINTER_INFO_1W*>(defaults.data())->pName), u"zeta");
}

TEST_F(Printers, GetPrinterAnswersLevels1_2And8) {
    std::vector<BYTE> devMode = MakeDevMode(u"Korvan Laser", DMPAPER_LETTER, 1, 8);
    PrinterSettings settings;
    settings.devMode = AsDevMode(devMode);
    ASSERT_EQ(AddLaser(settings), DWORD(ERROR_SUCCESS));
    HANDLE printer = Open(u"Korvan Laser", PRINTER_ACCESS_USE);
    ASSERT_NE(printer, nullptr);

    // Levels 1, 2 and 8 each return their record. Levels 2 and 8 both give back the DEVMODE
    // exactly as it was added.
    std::vector<BYTE> level1 = GetPrinterBytes(printer, 1);
    ASSERT_GE(level1.size(), sizeof(PRINTER_INFO_1W));
    EXPECT_EQ(Str(reinterpret_cast<PRINTER_INFO_1W*>(level1.data())->pName), u"Korvan Laser");

    std::vector<BYTE> level2 = GetPrinterBytes(printer, 2);
    ASSERT_GE(level2.size(), sizeof(PRINTER_INFO_2W));
    auto* two = reinterpret_cast<PRINTER_INFO_2W*>(level2.data());
    EXPECT_EQ(Str(two->pDriverName), u"Korvan Test Driver");
    EXPECT_EQ(DevModeBytes(two->pDevMode), devMode);

    std::vector<BYTE> level8 = GetPrinterBytes(printer, 8);
    ASSERT_GE(level8.size(), sizeof(PRINTER_INFO_8W));
    EXPECT_EQ(DevModeBytes(reinterpret_cast<PRINTER_INFO_8W*>(level8.data())->pDevMode), devMode);

    DWORD needed = 0;
    SetLastError(0);
    // A buffer of just the fixed struct is too small because the strings follow it. The needed
    // size reported equals that of the full level 2 fetch.
    EXPECT_FALSE(GetPrinterW(printer, 2, level2.data(), DWORD(sizeof(PRINTER_INFO_2W)), &needed));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(needed, level2.size());
    SetLastError(0);
    // Level 10 is not a GetPrinter level.
    EXPECT_FALSE(GetPrinterW(printer, 10, nullptr, 0, &needed));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_LEVEL));

    // A printer added without a DEVMODE has none until its driver gives one.
    ASSERT_EQ(tam::test::AddTestPrinter(u"Plain", u"Korvan Test Driver"), DWORD(ERROR_SUCCESS));
    HANDLE plain = Open(u"Plain", PRINTER_ACCESS_USE);
    ASSERT_NE(plain, nullptr);
    level8 = GetPrinterBytes(plain, 8);
    ASSERT_GE(level8.size(), sizeof(PRINTER_INFO_8W));
    // The "Plain" printer was added without a DEVMODE, so its level 8 record has a null pDevMode.
    EXPECT_EQ(reinterpret_cast<PRINTER_INFO_8W*>(level8.data())->pDevMode, nullptr);
}

TEST_F(Printers, SetPrinterChangesAreSeenThroughEveryHandle) {
    ASSERT_EQ(AddLaser(), DWORD(ERROR_SUCCESS));
    HANDLE admin = Open(u"Korvan Laser");
    HANDLE reader = Open(u"Korvan Laser", PRINTER_ACCESS_USE);
    ASSERT_NE(admin, nullptr);
    ASSERT_NE(reader, nullptr);

    // The level 2 record is read back, edited in place, and sent back. The new strings outlive the
    // SetPrinterW call because they are locals of this test.
    std::vector<BYTE> level2 = GetPrinterBytes(admin, 2);
    auto* info = reinterpret_cast<PRINTER_INFO_2W*>(level2.data());
    std::u16string comment = u"Moved", port = u"COM1:", name = u"Korvan Laser 2";
    info->pComment = comment.data();
    info->pPortName = port.data();
    info->pPrinterName = name.data();
    // Command 0 means only the level 2 data is applied.
    ASSERT_TRUE(SetPrinterW(admin, 2, level2.data(), 0)) << GetLastError();

    // Renamed: the old name is gone, the handles follow the printer.
    EXPECT_EQ(PrinterNames(), Names{u"Korvan Laser 2"});
    // The reader was opened under the old name, yet it sees the renamed printer.
    std::vector<BYTE> seen = GetPrinterBytes(reader, 2);
    auto* after = reinterpret_cast<PRINTER_INFO_2W*>(seen.data());
    EXPECT_EQ(Str(after->pPrinterName), u"Korvan Laser 2");
    EXPECT_EQ(Str(after->pComment), u"Moved");
    EXPECT_EQ(Str(after->pPortName), u"COM1:");
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, (kPrintersKey + u"\\Korvan Laser 2").c_str(), 0, KEY_READ, &key),
              ERROR_SUCCESS);
    // The registry key follows the rename, and its Port value holds the new port.
    EXPECT_EQ(QueryString(key, u"Port"), u"COM1:");
    RegCloseKey(key);

    // The global DEVMODE, and a pause that shows in the status.
    std::vector<BYTE> devMode = MakeDevMode(u"Korvan Laser 2", DMPAPER_A3, 5);
    // Level 8 replaces the printer's own DEVMODE. A level 0 call with PAUSE then shows
    // PRINTER_STATUS_PAUSED, and RESUME clears the status back to 0 in level 6.
    PRINTER_INFO_8W level8{const_cast<LPDEVMODEW>(AsDevMode(devMode))};
    ASSERT_TRUE(SetPrinterW(admin, 8, reinterpret_cast<LPBYTE>(&level8), 0));
    ASSERT_TRUE(SetPrinterW(admin, 0, nullptr, PRINTER_CONTROL_PAUSE));
    seen = GetPrinterBytes(reader, 2);
    after = reinterpret_cast<PRINTER_INFO_2W*>(seen.data());
    EXPECT_EQ(DevModeBytes(after->pDevMode), devMode);
    EXPECT_EQ(after->Status, DWORD(PRINTER_STATUS_PAUSED));
    ASSERT_TRUE(SetPrinterW(admin, 0, nullptr, PRINTER_CONTROL_RESUME));
    std::vector<BYTE> level6 = GetPrinterBytes(reader, 6);
    EXPECT_EQ(reinterpret_cast<PRINTER_INFO_6*>(level6.data())->dwStatus, 0u);

    // Changing needs a handle opened to administer; unknown ports and commands are refused.
    struct Case {
        HANDLE handle;
        DWORD level;
        void* data;
        DWORD command;
        DWORD error;
    };
    std::u16string missingPort = u"LPT9:";
    // A fresh copy of the record, pointed at a port that doesn't exist.
    std::vector<BYTE> bad = GetPrinterBytes(admin, 2);
    reinterpret_cast<PRINTER_INFO_2W*>(bad.data())->pPortName = missingPort.data();
    // A use-only handle can neither set data nor pause the printer. An admin handle is still
    // refused on an unknown port, command 77, level 4 and null level 2 data.
    const Case refused[] = {
        {reader, 2, seen.data(), 0, ERROR_ACCESS_DENIED},
        {reader, 0, nullptr, PRINTER_CONTROL_PAUSE, ERROR_ACCESS_DENIED},
        {admin, 2, bad.data(), 0, ERROR_UNKNOWN_PORT},
        {admin, 0, nullptr, 77, ERROR_INVALID_PRINTER_COMMAND},
        {admin, 4, seen.data(), 0, ERROR_INVALID_LEVEL},
        {admin, 2, nullptr, 0, ERROR_INVALID_PARAMETER},
    };
    for (const auto& c : refused) {
        SetLastError(0);
        EXPECT_FALSE(SetPrinterW(c.handle, c.level, static_cast<LPBYTE>(c.data), c.command));
        EXPECT_EQ(GetLastError(), c.error) << "level " << c.level << " command " << c.command;
    }
}

TEST_F(Printers, UsersOwnDevModeGoesWithLevel9AndLevel2) {
    std::vector<BYTE> global = MakeDevMode(u"Korvan Laser", DMPAPER_A4, 1);
    PrinterSettings settings;
    settings.devMode = AsDevMode(global);
    ASSERT_EQ(AddLaser(settings), DWORD(ERROR_SUCCESS));
    HANDLE user = Open(u"Korvan Laser", PRINTER_ACCESS_USE);
    ASSERT_NE(user, nullptr);

    // A user's own DEVMODE is null until one is set through level 9.
    std::vector<BYTE> level9 = GetPrinterBytes(user, 9);
    EXPECT_EQ(reinterpret_cast<PRINTER_INFO_9W*>(level9.data())->pDevMode, nullptr);

    std::vector<BYTE> mine = MakeDevMode(u"Korvan Laser", DMPAPER_LETTER, 3, 4);
    PRINTER_INFO_9W info{const_cast<LPDEVMODEW>(AsDevMode(mine))};
    // Level 9 is accepted through a handle opened only for use.
    ASSERT_TRUE(SetPrinterW(user, 9, reinterpret_cast<LPBYTE>(&info), 0)) << GetLastError();
    level9 = GetPrinterBytes(user, 9);
    EXPECT_EQ(DevModeBytes(reinterpret_cast<PRINTER_INFO_9W*>(level9.data())->pDevMode), mine);
    // The same handle's level 2 now carries the user's DEVMODE, while level 8 still holds the
    // printer's own.
    std::vector<BYTE> level2 = GetPrinterBytes(user, 2);
    EXPECT_EQ(DevModeBytes(reinterpret_cast<PRINTER_INFO_2W*>(level2.data())->pDevMode), mine);
    std::vector<BYTE> level8 = GetPrinterBytes(user, 8);
    EXPECT_EQ(DevModeBytes(reinterpret_cast<PRINTER_INFO_8W*>(level8.data())->pDevMode), global);

    // Removing it brings the printer's own back.
    info.pDevMode = nullptr;
    // A null pDevMode at level 9 removes the user's copy.
    ASSERT_TRUE(SetPrinterW(user, 9, reinterpret_cast<LPBYTE>(&info), 0));
    level2 = GetPrinterBytes(user, 2);
    EXPECT_EQ(DevModeBytes(reinterpret_cast<PRINTER_INFO_2W*>(level2.data())->pDevMode), global);
}

TEST_F(Printers, AddPrinterRefusesWhatCannotWork) {
    ASSERT_EQ(AddLaser(), DWORD(ERROR_SUCCESS));
    struct Case {
        const char16_t* name;
        const char16_t* driver;
        const char16_t* port;
        const char16_t* processor;
        const char16_t* datatype;
        DWORD priority;
        DWORD error;
    };
    // The first name differs from the laser's only in case, which makes it a duplicate. A port
    // list is refused if any one port in it is unknown. An empty processor or port counts as
    // unknown, priority 100 is refused, and a name that is empty or holds a backslash or comma is
    // refused.
    const Case cases[] = {
        {u"korvan LASER", u"Korvan Test Driver", u"FILE:", u"winprint", u"RAW", 1, ERROR_PRINTER_ALREADY_EXISTS},
        {u"Other", u"No Such Driver", u"FILE:", u"winprint", u"RAW", 1, ERROR_UNKNOWN_PRINTER_DRIVER},
        {u"Other", u"Korvan Test Driver", u"LPT7:", u"winprint", u"RAW", 1, ERROR_UNKNOWN_PORT},
        {u"Other", u"Korvan Test Driver", u"FILE:,LPT7:", u"winprint", u"RAW", 1, ERROR_UNKNOWN_PORT},
        {u"Other", u"Korvan Test Driver", u"FILE:", u"nosuchproc", u"RAW", 1, ERROR_UNKNOWN_PRINTPROCESSOR},
        {u"Other", u"Korvan Test Driver", u"FILE:", u"", u"RAW", 1, ERROR_UNKNOWN_PRINTPROCESSOR},
        {u"Other", u"Korvan Test Driver", u"", u"winprint", u"RAW", 1, ERROR_UNKNOWN_PORT},
        {u"Other", u"Korvan Test Driver", u"FILE:", u"winprint", u"PDF", 1, ERROR_INVALID_DATATYPE},
        {u"Other", u"Korvan Test Driver", u"FILE:", u"winprint", u"RAW", 100, ERROR_INVALID_PRIORITY},
        {u"Bad\\Name", u"Korvan Test Driver", u"FILE:", u"winprint", u"RAW", 1, ERROR_INVALID_PRINTER_NAME},
        {u"Bad,Name", u"Korvan Test Driver", u"FILE:", u"winprint", u"RAW", 1, ERROR_INVALID_PRINTER_NAME},
        {u"", u"Korvan Test Driver", u"FILE:", u"winprint", u"RAW", 1, ERROR_INVALID_PRINTER_NAME},
    };
    for (const auto& c : cases) {
        // The cases are copied into writable strings because PRINTER_INFO_2W holds non-const
        // LPWSTR fields.
        std::u16string name = c.name, driver = c.driver, port = c.port, processor = c.processor, datatype = c.datatype;
        PRINTER_INFO_2W info{};
        info.pPrinterName = name.data();
        info.pDriverName = driver.data();
        info.pPortName = port.data();
        info.pPrintProcessor = processor.data();
        info.pDatatype = datatype.data();
        info.Priority = c.priority;
        SetLastError(0);
        EXPECT_EQ(AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&info)), nullptr) << w32::ToUtf8(name);
        EXPECT_EQ(GetLastError(), c.error) << w32::ToUtf8(name) << " " << w32::ToUtf8(port);
    }
    // None of the refused adds left a printer behind.
    EXPECT_EQ(PrinterNames(), Names{u"Korvan Laser"});

    PRINTER_INFO_2W empty{};
    SetLastError(0);
    // Only level 2 is accepted, and a server name other than this machine's is refused.
    EXPECT_EQ(AddPrinterW(nullptr, 1, reinterpret_cast<LPBYTE>(&empty)), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_LEVEL));
    SetLastError(0);
    EXPECT_EQ(AddPrinterW(u"\\\\ELSEWHERE", 2, reinterpret_cast<LPBYTE>(&empty)), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_NAME));
}

TEST_F(Printers, OpenPrinterNames) {
    ASSERT_EQ(AddLaser(), DWORD(ERROR_SUCCESS));
    struct Case {
        const char16_t* name;
        DWORD error;
    };
    // Names match without regard to case and may carry this machine's server prefix. The server
    // name alone opens the print server. Another machine's name, or a ",Job 4" suffix, is refused.
    const Case cases[] = {
        {u"Korvan Laser", ERROR_SUCCESS},
        {u"KORVAN LASER", ERROR_SUCCESS},
        {u"\\\\KORVAN-PC\\Korvan Laser", ERROR_SUCCESS},
        {u"\\\\korvan-pc", ERROR_SUCCESS},  // the print server
        {u"Korvan Lazer", ERROR_INVALID_PRINTER_NAME},
        {u"\\\\OTHER-PC\\Korvan Laser", ERROR_INVALID_PRINTER_NAME},
        {u"Korvan Laser,Job 4", ERROR_NOT_SUPPORTED},
    };
    for (const auto& c : cases) {
        // The handle is preset to a non-null value, so the test sees that a failed open writes
        // nullptr.
        HANDLE handle = reinterpret_cast<HANDLE>(0x1234);
        SetLastError(0);
        BOOL ok = OpenPrinterW(c.name, &handle, nullptr);
        EXPECT_EQ(ok, c.error == ERROR_SUCCESS) << w32::ToUtf8(c.name);
        if (ok) {
            EXPECT_NE(handle, nullptr);
            EXPECT_TRUE(ClosePrinter(handle));
        } else {
            EXPECT_EQ(handle, nullptr) << w32::ToUtf8(c.name);
            EXPECT_EQ(GetLastError(), c.error) << w32::ToUtf8(c.name);
        }
    }

    // The server's handle is no printer.
    HANDLE server = nullptr;
    // A null name opens the print server. GetPrinterW on that handle fails with
    // ERROR_INVALID_HANDLE, and closing it twice fails the second time.
    ASSERT_TRUE(OpenPrinterW(nullptr, &server, nullptr));
    DWORD needed = 0;
    SetLastError(0);
    EXPECT_FALSE(GetPrinterW(server, 2, nullptr, 0, &needed));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
    EXPECT_TRUE(ClosePrinter(server));
    SetLastError(0);
    EXPECT_FALSE(ClosePrinter(server));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));

    // A datatype the print processor does not know is refused at open.
    std::u16string datatype = u"PDF";
    // A PDF datatype in the open defaults is refused, because the print processor doesn't know it.
    PRINTER_DEFAULTSW defaults{datatype.data(), nullptr, PRINTER_ACCESS_USE};
    HANDLE printer = nullptr;
    SetLastError(0);
    EXPECT_FALSE(OpenPrinterW(u"Korvan Laser", &printer, &defaults));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_DATATYPE));
}

TEST_F(Printers, PrinterWhoseKeyIsDeletedDirectlyIsGone) {
    ASSERT_EQ(AddLaser(), DWORD(ERROR_SUCCESS));
    HANDLE printer = Open(u"Korvan Laser", PRINTER_ACCESS_USE);
    ASSERT_NE(printer, nullptr);
    // Deleting the key removes the printer from the list and from OpenPrinterW. The handle opened
    // before stays valid, but every call on it reports ERROR_PRINTER_DELETED.
    ASSERT_EQ(RegDeleteTreeW(HKEY_LOCAL_MACHINE, (kPrintersKey + u"\\Korvan Laser").c_str()), ERROR_SUCCESS);

    EXPECT_EQ(PrinterNames(), Names{});
    HANDLE again = nullptr;
    SetLastError(0);
    EXPECT_FALSE(OpenPrinterW(u"Korvan Laser", &again, nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PRINTER_NAME));
    DWORD needed = 0;
    SetLastError(0);
    EXPECT_FALSE(GetPrinterW(printer, 2, nullptr, 0, &needed));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_PRINTER_DELETED));
    // Its driver is free again.
    EXPECT_TRUE(DeletePrinterDriverW(nullptr, nullptr, u"Korvan Test Driver")) << GetLastError();
}

TEST_F(Printers, DeletePrinterRemovesItsKeyAndMovesTheDefault) {
    ASSERT_EQ(AddLaser(), DWORD(ERROR_SUCCESS));
    ASSERT_EQ(tam::test::AddTestPrinter(u"Backup", u"Korvan Test Driver"), DWORD(ERROR_SUCCESS));
    HANDLE reader = Open(u"Korvan Laser", PRINTER_ACCESS_USE);
    HANDLE admin = Open(u"Korvan Laser");
    ASSERT_NE(admin, nullptr);
    SetLastError(0);
    // A use-only handle can't delete the printer.
    EXPECT_FALSE(DeletePrinter(reader));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));

    ASSERT_TRUE(DeletePrinter(admin));
    EXPECT_EQ(PrinterNames(), Names{u"Backup"});
    HKEY key = nullptr;
    EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, (kPrintersKey + u"\\Korvan Laser").c_str(), 0, KEY_READ, &key),
              ERROR_FILE_NOT_FOUND);
    WCHAR name[64];
    DWORD size = 64;
    // With the default printer gone, the default moves to Backup, the one printer left.
    ASSERT_TRUE(GetDefaultPrinterW(name, &size));
    EXPECT_EQ(std::u16string(name), u"Backup");
    SetLastError(0);
    EXPECT_FALSE(DeletePrinter(admin));  // already gone
    EXPECT_EQ(GetLastError(), DWORD(ERROR_PRINTER_DELETED));
}

TEST_F(Printers, PrinterAndItsKeysSurviveReopeningTheMachine) {
    std::vector<BYTE> devMode = MakeDevMode(u"Korvan Laser", DMPAPER_A4, 1, 12);
    PrinterSettings settings;
    settings.devMode = AsDevMode(devMode);
    ASSERT_EQ(AddLaser(settings), DWORD(ERROR_SUCCESS));
    // Reopen restarts the fixture's machine. Everything checked below was read back after that
    // restart.
    Reopen();

    EXPECT_EQ(PrinterNames(), Names{u"Korvan Laser"});
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, (kPrintersKey + u"\\Korvan Laser").c_str(), 0, KEY_READ, &key),
              ERROR_SUCCESS);
    EXPECT_EQ(QueryString(key, u"Name"), u"Korvan Laser");
    EXPECT_EQ(QueryString(key, u"Printer Driver"), u"Korvan Test Driver");
    EXPECT_EQ(QueryString(key, u"Port"), u"FILE:");
    EXPECT_EQ(QueryString(key, u"Print Processor"), u"winprint");
    DWORD type = 0;
    // The DEVMODE is kept as binary in the same bytes it was given.
    EXPECT_EQ(QueryValue(key, u"Default DevMode", &type), devMode);
    EXPECT_EQ(type, DWORD(REG_BINARY));
    std::vector<BYTE> attributes = QueryValue(key, u"Attributes", &type);
    EXPECT_EQ(type, DWORD(REG_DWORD));
    // The DWORD is 4 bytes, and the check reads its low byte, which holds PRINTER_ATTRIBUTE_LOCAL
    // in little-endian order.
    ASSERT_EQ(attributes.size(), 4u);
    EXPECT_EQ(attributes[0], BYTE(PRINTER_ATTRIBUTE_LOCAL));
    RegCloseKey(key);

    // A value changed directly is what the spooler reports.
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, (kPrintersKey + u"\\Korvan Laser").c_str(), 0, KEY_SET_VALUE, &key),
              ERROR_SUCCESS);
    std::u16string location = u"Basement";
    // The size includes the terminator: (8 + 1) * 2 = 18 bytes for "Basement".
    ASSERT_EQ(RegSetValueExW(key, u"Location", 0, REG_SZ, reinterpret_cast<const BYTE*>(location.c_str()),
                             DWORD((location.size() + 1) * 2)),
              ERROR_SUCCESS);
    RegCloseKey(key);
    // The printer is opened after the direct edit, and level 2 reports the edited location.
    HANDLE printer = Open(u"Korvan Laser", PRINTER_ACCESS_USE);
    ASSERT_NE(printer, nullptr);
    std::vector<BYTE> level2 = GetPrinterBytes(printer, 2);
    EXPECT_EQ(Str(reinterpret_cast<PRINTER_INFO_2W*>(level2.data())->pLocation), u"Basement");
}

TEST_F(Printers, DefaultPrinterIsTheUsersDeviceValue) {
    WCHAR name[64];
    DWORD size = 64;
    SetLastError(0);
    // With no printers yet, there is no default and the call fails with ERROR_FILE_NOT_FOUND.
    EXPECT_FALSE(GetDefaultPrinterW(name, &size));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));

    // The first printer becomes the default; later ones do not.
    ASSERT_EQ(AddLaser(), DWORD(ERROR_SUCCESS));
    ASSERT_EQ(tam::test::AddTestPrinter(u"Second", u"Korvan Test Driver"), DWORD(ERROR_SUCCESS));
    size = 64;
    ASSERT_TRUE(GetDefaultPrinterW(name, &size));
    EXPECT_EQ(std::u16string(name), u"Korvan Laser");
    // The size returned counts the terminator: 12 characters of "Korvan Laser" plus 1 = 13.
    EXPECT_EQ(size, 13u);

    // Lowercase "second" is accepted, and the default keeps the stored name "Second".
    ASSERT_TRUE(SetDefaultPrinterW(u"second"));
    // A size of 3 is too small, so it is set to 7 (6 characters plus 1), and the retry with that
    // size succeeds.
    size = 3;
    SetLastError(0);
    EXPECT_FALSE(GetDefaultPrinterW(name, &size));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(size, 7u);
    ASSERT_TRUE(GetDefaultPrinterW(name, &size));
    EXPECT_EQ(std::u16string(name), u"Second");

    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Microsoft\\Windows NT\\CurrentVersion\\Windows", 0, KEY_READ,
                            &key),
              ERROR_SUCCESS);
    // The default is stored in the user's Device value as name, "winspool" and "Ne00:", separated
    // by commas.
    EXPECT_EQ(QueryString(key, u"Device"), u"Second,winspool,Ne00:");
    RegCloseKey(key);

    SetLastError(0);
    EXPECT_FALSE(SetDefaultPrinterW(u"Nowhere"));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PRINTER_NAME));
    SetLastError(0);
    // A null size pointer is refused as an invalid parameter.
    EXPECT_FALSE(GetDefaultPrinterW(name, nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
}

}  // namespace
