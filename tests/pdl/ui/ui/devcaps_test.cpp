// DrvDeviceCapabilities of the loaded module: every capability's answer, the
// bytes it writes, and the names it takes from the language DLL.
#include <winddiui.h>

#include <cstring>
#include <vector>

#include "support/case_names.h"
#include "support/tamrend_fixture.h"
#include "ui/ui/papertable.h"
#include "ui/ui/settingsstore.h"
#include "ui_fixture.h"

namespace tam::test {
namespace {

using DeviceCapabilitiesFunction = DWORD(WINAPI*)(HANDLE, PWSTR, WORD, PVOID, PDEVMODEW);

// The device name passed with every call, and the name whose language DLL supplies the paper and
// bin names.
constexpr char16_t kDevice[] = u"Korvan Laser";

class DeviceCapabilities : public UiModuleTest {
protected:
    // The base fixture has loaded module_. The ASSERT stops the test if the export is absent, so
    // Ask never calls through a null pointer.
    void SetUp() override {
        UiModuleTest::SetUp();
        capabilities_ = reinterpret_cast<DeviceCapabilitiesFunction>(GetProcAddress(module_, "DrvDeviceCapabilities"));
        ASSERT_NE(capabilities_, nullptr);
    }

    // The entry point takes a writable PWSTR, so the constant name is copied into a string that
    // owns its buffer. The printer handle passed is null.
    DWORD Ask(WORD capability, void* output = nullptr, PDEVMODEW devmode = nullptr) {
        std::u16string device(kDevice);
        return capabilities_(nullptr, device.data(), capability, output, devmode);
    }

    // The answer with an output buffer of `count` entries of `entryBytes`,
    // followed by guard bytes that must stay untouched.
    std::vector<BYTE> AskInto(WORD capability, DWORD count, size_t entryBytes) {
        // Room for exactly `count` entries plus 64 guard bytes, all 0xCD. For DC_PAPERS that is 28
        // × 2 = 56 bytes plus the guard.
        std::vector<BYTE> buffer(count * entryBytes + 64, 0xCD);
        EXPECT_EQ(Ask(capability, buffer.data()), count);
        // Any byte from the end of the last entry onward that changed means the capability wrote
        // past the count it reported.
        for (size_t i = count * entryBytes; i < buffer.size(); ++i)
            EXPECT_EQ(buffer[i], 0xCD) << "capability " << capability << " wrote byte " << i;
        // The guard is dropped, so callers see and compare only the entries themselves.
        buffer.resize(count * entryBytes);
        return buffer;
    }

    // Fields are `chars` WCHARs wide, so entry 2 of 24-character bin names starts at WCHAR 48. The
    // name ends at its first zero, which must lie inside the field.
    static std::u16string Name(const std::vector<BYTE>& names, size_t index, size_t chars) {
        const WCHAR* field = reinterpret_cast<const WCHAR*>(names.data()) + index * chars;
        return std::u16string(field);
    }

    DeviceCapabilitiesFunction capabilities_ = nullptr;
};

struct CapabilityCase {
    WORD capability;
    DWORD answer;
    size_t entryBytes;  // bytes of one output entry; 0 for an answer without output
};
void PrintTo(const CapabilityCase& c, std::ostream* os) { *os << "capability " << c.capability; }

// DWORD(-1) is the answer for each capability the driver does not handle, including codes 0 and
// 999. The extents pack width in the low word and height in the high word, in tenths of a
// millimetre.
const CapabilityCase kCapabilities[] = {
    {DC_FIELDS, 0xBF1F, 0},
    {DC_PAPERS, 28, sizeof(WORD)},
    {DC_PAPERSIZE, 28, sizeof(POINT)},
    {DC_MINEXTENT, MAKELONG(762, 1270), 0},
    {DC_MAXEXTENT, MAKELONG(2159, 3556), 0},
    {DC_BINS, 3, sizeof(WORD)},
    {DC_DUPLEX, 1, 0},
    {DC_SIZE, 220, 0},
    {DC_EXTRA, 4864, 0},
    {DC_VERSION, 0x401, 0},
    {DC_DRIVER, 0x600, 0},
    {DC_BINNAMES, 3, 24 * sizeof(WCHAR)},
    {DC_ENUMRESOLUTIONS, 2, 2 * sizeof(LONG)},
    {DC_FILEDEPENDENCIES, 0, 0},
    {DC_TRUETYPE, 0, 0},
    {DC_PAPERNAMES, 28, 64 * sizeof(WCHAR)},
    {DC_ORIENTATION, 90, 0},
    {DC_COPIES, 999, 0},
    {DC_BINADJUST, 0, 0},
    {DC_COLLATE, 1, 0},
    {DC_MEDIAREADY, 28, 64 * sizeof(WCHAR)},
    {DC_STAPLE, 0, 0},
    {DC_PRINTRATEPPM, 0, 0},
    {DC_COLORDEVICE, 0, 0},
    {DC_EMF_COMPLIANT, DWORD(-1), 0},
    {DC_DATATYPE_PRODUCED, DWORD(-1), 0},
    {DC_MANUFACTURER, DWORD(-1), 0},
    {DC_NUP, DWORD(-1), 0},
    {DC_MEDIATYPES, DWORD(-1), 0},
    {0, DWORD(-1), 0},
    {999, DWORD(-1), 0},
};

class Capability : public DeviceCapabilities, public testing::WithParamInterface<CapabilityCase> {};

// The count without output, and the same count with output, which fills
// exactly that many entries.
TEST_P(Capability, AnswerAndBytesWritten) {
    const CapabilityCase& c = GetParam();
    EXPECT_EQ(Ask(c.capability), c.answer);
    // Only capabilities that fill an array are asked a second time with a buffer.
    if (c.entryBytes) {
        std::vector<BYTE> written = AskInto(c.capability, c.answer, c.entryBytes);
        // At least one byte must differ from the fill, so a call that returns the count without
        // writing anything fails here.
        EXPECT_NE(std::count(written.begin(), written.end(), BYTE(0xCD)), ptrdiff_t(written.size()));
    }
}

INSTANTIATE_TEST_SUITE_P(All, Capability, testing::ValuesIn(kCapabilities), tam::test::CaseNames());

// The answers come from the driver's defaults, not from the caller's DEVMODE.
TEST_F(DeviceCapabilities, CallersDevmodeIsNotConsulted) {
    // A DEVMODE whose size, fields and extra bytes all differ from the driver's. Answers equal to
    // the table's show it was ignored.
    DEVMODEW devmode{};
    devmode.dmSize = 212;
    devmode.dmFields = DM_TTOPTION;
    devmode.dmDriverExtra = 12;
    EXPECT_EQ(Ask(DC_FIELDS, nullptr, &devmode), 0xBF1Fu);
    EXPECT_EQ(Ask(DC_SIZE, nullptr, &devmode), 220u);
    EXPECT_EQ(Ask(DC_EXTRA, nullptr, &devmode), 4864u);
    EXPECT_EQ(Ask(DC_TRUETYPE, nullptr, &devmode), 0u);
}

TEST_F(DeviceCapabilities, PapersInTableOrder) {
    std::vector<BYTE> bytes = AskInto(DC_PAPERS, 28, sizeof(WORD));
    const WORD* codes = reinterpret_cast<const WORD*>(bytes.data());
    EXPECT_EQ(codes[0], 1);
    EXPECT_EQ(codes[1], 9);
    EXPECT_EQ(codes[9], 43);
    EXPECT_EQ(codes[27], 280);
    // Every entry must match the paper table in order, not just the spot checks above.
    for (int i = 0; i < PAPER_TABLE_COUNT; ++i) EXPECT_EQ(codes[i], WORD(g_PaperTable[i].code)) << i;
}

TEST_F(DeviceCapabilities, PaperSizesInTenthsOfAMillimetre) {
    std::vector<BYTE> bytes = AskInto(DC_PAPERSIZE, 28, sizeof(POINT));
    const POINT* sizes = reinterpret_cast<const POINT*>(bytes.data());
    struct {
        int index;
        LONG width, height;
    } expected[] = {{0, 2159, 2794}, {1, 2100, 2970}, {2, 2159, 3556}, {9, 1000, 1480}, {27, 1140, 1620}};
    for (const auto& e : expected) {
        EXPECT_EQ(sizes[e.index].x, e.width) << e.index;
        EXPECT_EQ(sizes[e.index].y, e.height) << e.index;
    }
}

// Every paper's name is its string of the language DLL, in a zero-padded
// field of 64 characters; the papers ready in the printer are the same 28.
TEST_F(DeviceCapabilities, PaperNamesFromTheLanguageDll) {
    std::vector<BYTE> names = AskInto(DC_PAPERNAMES, 28, 64 * sizeof(WCHAR));
    // Both lists are asked with the same 28 fields and must be byte-for-byte equal.
    std::vector<BYTE> ready = AskInto(DC_MEDIAREADY, 28, 64 * sizeof(WCHAR));
    EXPECT_EQ(names, ready);
    HMODULE english = nullptr;
    // The same language DLL the driver reads, loaded here so each expected name comes from its own
    // resource string.
    ASSERT_TRUE(LoadLanguageDll(kDevice, &english));
    ASSERT_NE(english, nullptr);
    for (int i = 0; i < PAPER_TABLE_COUNT; ++i) {
        const std::u16string name = Name(names, size_t(i), 64);
        EXPECT_FALSE(name.empty()) << i;
        EXPECT_EQ(name, String(english, g_PaperTable[i].nameId)) << i;
        const WCHAR* field = reinterpret_cast<const WCHAR*>(names.data()) + i * 64;
        // The rest of each 64-character field after the terminator must be zero, not left over
        // from the 0xCD fill.
        for (size_t j = name.size(); j < 64; ++j) EXPECT_EQ(field[j], 0) << i;
    }
    FreeLibrary(english);
    EXPECT_EQ(Name(names, 0, 64), u"Letter 8.5 x 11 in");
    EXPECT_EQ(Name(names, 1, 64), u"A4 210 x 297 mm");
    EXPECT_EQ(Name(names, 27, 64), u"Yougata2 Envelope 114 x 162 mm");
}

TEST_F(DeviceCapabilities, BinsAndTheirNames) {
    std::vector<BYTE> bins = AskInto(DC_BINS, 3, sizeof(WORD));
    const WORD* codes = reinterpret_cast<const WORD*>(bins.data());
    EXPECT_EQ(codes[0], DMBIN_AUTO);
    EXPECT_EQ(codes[1], DMBIN_UPPER);
    EXPECT_EQ(codes[2], DMBIN_MANUAL);
    std::vector<BYTE> names = AskInto(DC_BINNAMES, 3, 24 * sizeof(WCHAR));
    EXPECT_EQ(Name(names, 0, 24), u"Automatically Select");
    EXPECT_EQ(Name(names, 1, 24), u"Tray 1");
    EXPECT_EQ(Name(names, 2, 24), u"Manual Feed");
}

TEST_F(DeviceCapabilities, ResolutionsAndFileDependencies) {
    std::vector<BYTE> bytes = AskInto(DC_ENUMRESOLUTIONS, 2, 2 * sizeof(LONG));
    const LONG* values = reinterpret_cast<const LONG*>(bytes.data());
    // Two pairs of LONGs, x then y: 600 × 600 and 1200 × 600.
    EXPECT_EQ(std::vector<LONG>(values, values + 4), (std::vector<LONG>{600, 600, 1200, 600}));
    WCHAR files[4] = {u'x', u'x', u'x', u'x'};
    // Only the first WCHAR is written, as an empty list's terminator. The second 'x' shows nothing
    // past it was touched.
    EXPECT_EQ(Ask(DC_FILEDEPENDENCIES, files), 0u);
    EXPECT_EQ(files[0], 0);
    EXPECT_EQ(files[1], u'x');
}

// Without a language DLL each name is its placeholder.
TEST_F(DeviceCapabilities, MissingNamesAreTheirPlaceholders) {
    // With the DLL gone, each name becomes "id:" followed by its resource id and " missing!",
    // still inside its field.
    RemoveFromDriverFolder(u"Tamsheetenus.dll");
    std::vector<BYTE> names = AskInto(DC_PAPERNAMES, 28, 64 * sizeof(WCHAR));
    EXPECT_EQ(Name(names, 0, 64), u"id:108 missing!");
    EXPECT_EQ(Name(names, 27, 64), u"id:6005 missing!");
    std::vector<BYTE> bins = AskInto(DC_BINNAMES, 3, 24 * sizeof(WCHAR));
    EXPECT_EQ(Name(bins, 1, 24), u"id:4019 missing!");
}

struct ProgramCase {
    const char16_t* programPath;
    DWORD color;
};

TEST_F(DeviceCapabilities, ColourDeviceOnlyForThePublishingProgram) {
    const ProgramCase cases[] = {
        {u"C:\\Program Files\\Office\\MSPUB.EXE", 1},
        {u"C:\\Apps\\mspub.exe", 1},
        {u"C:\\Apps\\winword.exe", 0},
        {u"C:\\Apps\\mspub.exe.bak", 0},
    };
    for (const ProgramCase& c : cases) {
        // Only the program's file name counts, compared without regard to case. A longer name such
        // as mspub.exe.bak is not colour.
        machine().MutableSettings().programPath = c.programPath;
        EXPECT_EQ(Ask(DC_COLORDEVICE), c.color) << Utf8(c.programPath);
    }
}

// A custom size as the custom paper dialog saves it, in 600-dpi units.
void SaveCustomSize(const char16_t* name, INT16 width, INT16 height, INT32 code) {
    // Width and height are 600-dpi dots, with the exact size equal to the rounded one. The copy is
    // bounded by the record's name field.
    CustomPaperRecord record{};
    record.width = width;
    record.height = height;
    lstrcpynW(record.name, name, ARRAYSIZE(record.name));
    record.paperCode = code;
    record.unit = 1;
    record.exactWidth = width;
    record.exactHeight = height;
    CustomSizeStore store;
    // EnsureFile and Save report success as 1. The ASSERTs end the calling test if the store
    // cannot be written.
    ASSERT_EQ(store.EnsureFile(), 1);
    ASSERT_EQ(store.Save(name, &record, sizeof(record)), 1);
}

// The saved custom sizes follow the 28 papers, in the store's list order.
TEST_F(DeviceCapabilities, SavedCustomSizesFollowThePapers) {
    SaveCustomSize(u"Card", 2362, 3543, 288);                              // 100 x 150 mm
    SaveCustomSize(u"Index card 5 x 8", 3000, 4800, 289);                  // 127 x 203.2 mm
    SaveCustomSize(u"Thirty-two characters long name!", 2953, 4157, 290);  // 125 x 176 mm
    // Saving an existing name replaces its record, so the store holds three sizes, not four, and
    // the first Card's code 288 is no longer listed.
    SaveCustomSize(u"Card", 2400, 3600, 291);  // saved again: now last, with its new size

    // 28 papers plus the 3 saved sizes.
    EXPECT_EQ(Ask(DC_PAPERS), 31u);
    EXPECT_EQ(Ask(DC_PAPERSIZE), 31u);
    EXPECT_EQ(Ask(DC_PAPERNAMES), 31u);
    // The papers ready in the printer are the driver's own.
    EXPECT_EQ(Ask(DC_MEDIAREADY), 28u);

    std::vector<BYTE> papers = AskInto(DC_PAPERS, 31, sizeof(WORD));
    const WORD* codes = reinterpret_cast<const WORD*>(papers.data());
    EXPECT_EQ(codes[27], 280);
    EXPECT_EQ(std::vector<WORD>(codes + 28, codes + 31), (std::vector<WORD>{289, 290, 291}));

    std::vector<BYTE> bytes = AskInto(DC_PAPERSIZE, 31, sizeof(POINT));
    const POINT* sizes = reinterpret_cast<const POINT*>(bytes.data());
    // 3000 dots are 3000 / 600 × 254 = 1270 tenths, and 4800 are 2032. The replaced Card's 2400 ×
    // 3600 give 1016 × 1524.
    EXPECT_EQ(sizes[28].x, 1270);
    EXPECT_EQ(sizes[28].y, 2032);
    EXPECT_EQ(sizes[30].x, 1016);
    EXPECT_EQ(sizes[30].y, 1524);

    std::vector<BYTE> names = AskInto(DC_PAPERNAMES, 31, 64 * sizeof(WCHAR));
    EXPECT_EQ(Name(names, 27, 64), u"Yougata2 Envelope 114 x 162 mm");
    // The millimetres shown are the tenths with the last digit dropped: 2032 gives 203, and Card's
    // 1016 gives 101, not 102.
    EXPECT_EQ(Name(names, 28, 64), u"Index card 5 x 8 (127 x 203mm)");
    EXPECT_EQ(Name(names, 29, 64), u"Thirty-two characters long name! (125 x 176mm)");
    EXPECT_EQ(Name(names, 30, 64), u"Card (101 x 152mm)");
}

TEST_F(DeviceCapabilities, CardOfOneHundredByOneHundredFiftyMillimetres) {
    SaveCustomSize(u"Card", 2362, 3543, 288);
    std::vector<BYTE> names = AskInto(DC_PAPERNAMES, 29, 64 * sizeof(WCHAR));
    // 2362 × 3543 dots give exactly 1000 × 1500 tenths, so the name reads whole millimetres.
    EXPECT_EQ(Name(names, 28, 64), u"Card (100 x 150mm)");
    std::vector<BYTE> bytes = AskInto(DC_PAPERSIZE, 29, sizeof(POINT));
    const POINT* sizes = reinterpret_cast<const POINT*>(bytes.data());
    EXPECT_EQ(sizes[28].x, 1000);
    EXPECT_EQ(sizes[28].y, 1500);
}

// Every code the driver lists it takes as a paper: a saved size whose code
// lies outside the custom range, or repeats another's, is given the lowest
// free custom code, and the file keeps it, so that the list, the known-paper
// check and the lookup by code agree from then on.
TEST_F(DeviceCapabilities, EveryListedCodeIsAPaperTheDriverTakes) {
    // In store order: Foreign's 320 lies outside the range and becomes 288. Card keeps 300. Twin
    // repeats 300 and becomes 289. Old's 351 becomes 290, and Blank's 0 becomes 291.
    SaveCustomSize(u"Foreign", 2362, 3543, 320);
    SaveCustomSize(u"Card", 2400, 3600, 300);
    SaveCustomSize(u"Twin", 3000, 4000, 300);
    SaveCustomSize(u"Old", 3100, 4100, 351);
    SaveCustomSize(u"Blank", 3200, 4200, 0);
    const std::vector<WORD> expected = {288, 300, 289, 290, 291};
    // The second listing must match the first, which shows the new codes were kept in the file
    // rather than handed out again on each call.
    for (int asked = 0; asked < 2; ++asked) {
        SCOPED_TRACE(asked == 0 ? "first listing" : "second listing");
        // 28 papers plus the 5 saved sizes.
        std::vector<BYTE> papers = AskInto(DC_PAPERS, 33, sizeof(WORD));
        const WORD* codes = reinterpret_cast<const WORD*>(papers.data());
        EXPECT_EQ(std::vector<WORD>(codes + 28, codes + 33), expected);
        // Each listed code, papers and saved sizes alike, must pass the known-paper check.
        for (int i = 0; i < 33; ++i) EXPECT_TRUE(IsKnownPaperSize(SHORT(codes[i]))) << codes[i];
    }
    CustomPaperRecord found{};
    ASSERT_EQ(FindCustomPaperById(288, &found), 1);
    EXPECT_EQ(std::u16string(found.name), u"Foreign");
    ASSERT_EQ(FindCustomPaperById(290, &found), 1);
    EXPECT_EQ(std::u16string(found.name), u"Old");
    // After reassignment the old code finds nothing.
    EXPECT_EQ(FindCustomPaperById(320, &found), 0);
}

// The driver installed as the print tool installs it, asked through the
// spooler as applications ask it.
class InstalledDriverCapabilities : public UiModuleTest {
protected:
    // Runs before the module loads, so the spooler knows the printer by the time the tests ask it.
    void BeforeLoading() override { ASSERT_EQ(InstallKorvanLaser(machine(), nullptr), DWORD(ERROR_SUCCESS)); }
};

TEST_F(InstalledDriverCapabilities, ThroughDeviceCapabilitiesW) {
    // Through the spooler the answers come back as int, so the unhandled DC_NUP appears as -1.
    EXPECT_EQ(DeviceCapabilitiesW(kKorvanLaser, nullptr, DC_PAPERS, nullptr, nullptr), 28);
    EXPECT_EQ(DeviceCapabilitiesW(kKorvanLaser, nullptr, DC_ENUMRESOLUTIONS, nullptr, nullptr), 2);
    EXPECT_EQ(DeviceCapabilitiesW(kKorvanLaser, nullptr, DC_SIZE, nullptr, nullptr), 220);
    EXPECT_EQ(DeviceCapabilitiesW(kKorvanLaser, nullptr, DC_NUP, nullptr, nullptr), -1);

    std::vector<WORD> codes(28);
    // The API types every output buffer as LPWSTR, whatever the capability writes into it.
    ASSERT_EQ(DeviceCapabilitiesW(kKorvanLaser, nullptr, DC_PAPERS, reinterpret_cast<LPWSTR>(codes.data()), nullptr),
              28);
    EXPECT_EQ(codes.front(), 1);
    EXPECT_EQ(codes.back(), 280);
    std::vector<POINT> sizes(28);
    ASSERT_EQ(
        DeviceCapabilitiesW(kKorvanLaser, nullptr, DC_PAPERSIZE, reinterpret_cast<LPWSTR>(sizes.data()), nullptr),
        28);
    EXPECT_EQ(sizes[1].x, 2100);
    EXPECT_EQ(sizes[1].y, 2970);
    EXPECT_EQ(sizes[9].x, 1000);
    EXPECT_EQ(sizes[9].y, 1480);
    std::vector<WCHAR> names(28 * 64);
    ASSERT_EQ(DeviceCapabilitiesW(kKorvanLaser, nullptr, DC_PAPERNAMES, names.data(), nullptr), 28);
    EXPECT_EQ(std::u16string(names.data()), u"Letter 8.5 x 11 in");
    EXPECT_EQ(std::u16string(names.data() + 64), u"A4 210 x 297 mm");

    SaveCustomSize(u"Card", 2362, 3543, 288);
    // Zero-filled room for 29 fields, since the saved Card now follows the 28 papers.
    names.assign(29 * 64, 0);
    ASSERT_EQ(DeviceCapabilitiesW(kKorvanLaser, nullptr, DC_PAPERNAMES, names.data(), nullptr), 29);
    EXPECT_EQ(std::u16string(names.data() + 28 * 64), u"Card (100 x 150mm)");
}

}  // namespace
}  // namespace tam::test
