// The driver's settings as a Windows program reaches them through the
// spooler, on a machine where the driver and the printer are installed as
// the print tool installs them: DocumentPropertiesW without a sheet hands the
// call to the user-interface DLL, and the settings it gives travel whole
// through SetPrinterW and GetPrinterW as the printer's and the user's.
#include <gtest/gtest.h>
#include <windows.h>
#include <winspool.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "pcl6/intrface/privdevmode.h"
#include "support/tamsheetui_fixture.h"

namespace tam::test {
namespace {

using tam::setup::kKorvanLaser;
using tam::setup::kTamrendDriver;

class SpoolerSettings : public MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        ASSERT_EQ(tam::setup::InstallKorvanLaser(machine(), nullptr), DWORD(ERROR_SUCCESS));
        // The printer's own settings are the administrator's to change.
        PRINTER_DEFAULTSW access{nullptr, nullptr, PRINTER_ALL_ACCESS};
        ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(kKorvanLaser), &printer_, &access)) << GetLastError();
    }
    void TearDown() override {
        if (printer_) ClosePrinter(printer_);
        MachineTest::TearDown();
    }

    // The driver's settings through DocumentPropertiesW.
    UiDevmode Settings(DEVMODEW* in = nullptr) {
        UiDevmode out{};
        DWORD mode = DM_OUT_BUFFER | (in ? DM_IN_BUFFER : 0);
        EXPECT_EQ(DocumentPropertiesW(nullptr, printer_, name_, &out.pub, in, mode), IDOK) << GetLastError();
        return out;
    }

    std::vector<BYTE> PrinterDevmode(DWORD level) {
        DWORD needed = 0;
        SetLastError(0);
        EXPECT_FALSE(GetPrinterW(printer_, level, nullptr, 0, &needed));
        EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
        std::vector<BYTE> buffer(needed);
        EXPECT_TRUE(GetPrinterW(printer_, level, buffer.data(), needed, &needed)) << GetLastError();
        const DEVMODEW* devmode = level == 2 ? reinterpret_cast<PRINTER_INFO_2W*>(buffer.data())->pDevMode
                                             : reinterpret_cast<PRINTER_INFO_8W*>(buffer.data())->pDevMode;
        if (!devmode) return {};
        const BYTE* bytes = reinterpret_cast<const BYTE*>(devmode);
        return std::vector<BYTE>(bytes, bytes + devmode->dmSize + devmode->dmDriverExtra);
    }

    static std::vector<BYTE> Bytes(const UiDevmode& devmode) {
        const BYTE* bytes = reinterpret_cast<const BYTE*>(&devmode);
        return std::vector<BYTE>(bytes, bytes + sizeof(devmode));
    }

    HANDLE printer_ = nullptr;
    WCHAR name_[16] = u"Korvan Laser";
};

TEST_F(SpoolerSettings, SizeQueryAnswersTheDriversDevmodeSize) {
    EXPECT_EQ(DocumentPropertiesW(nullptr, printer_, name_, nullptr, nullptr, 0), LONG(UI_DEVMODE_SIZE));
    // By name, without a handle.
    EXPECT_EQ(DocumentPropertiesW(nullptr, nullptr, name_, nullptr, nullptr, 0), LONG(UI_DEVMODE_SIZE));
}

TEST_F(SpoolerSettings, OutBufferGetsTheDriversSettings) {
    const UiDevmode settings = Settings();
    EXPECT_EQ(settings.pub.dmSize, 220);
    EXPECT_EQ(settings.pub.dmDriverExtra, PRIVATE_DEVMODE_SIZE);
    EXPECT_EQ(settings.pub.dmDriverVersion, 0x600);
    EXPECT_EQ(std::u16string(settings.pub.dmDeviceName), kTamrendDriver);
    EXPECT_EQ(std::memcmp(settings.priv.signature, "PRIV", 4), 0);
    EXPECT_EQ(settings.priv.MultipleUp, 1);
    EXPECT_EQ(settings.priv.ScaleRadio, 100);
}

TEST_F(SpoolerSettings, InBufferIsMergedIntoTheOut) {
    UiDevmode in = Settings();
    in.pub.dmCopies = 12;
    in.pub.dmOrientation = DMORIENT_LANDSCAPE;
    in.priv.MultipleUp = 4;
    in.priv.PageOrder = 3;
    in.priv.ScaleRadio = 9999;  // out of range: repaired
    const UiDevmode out = Settings(&in.pub);
    EXPECT_EQ(out.pub.dmCopies, 12);
    EXPECT_EQ(out.pub.dmOrientation, DMORIENT_LANDSCAPE);
    EXPECT_EQ(out.priv.MultipleUp, 4);
    EXPECT_EQ(out.priv.PageOrder, 3);
    EXPECT_EQ(out.priv.ScaleRadio, 100);
}

// The form name goes with the paper the settings come back with: a paper of
// the driver's list is named as its form, a custom size keeps the form name
// it brings (or is named "Custom"), and a paper the driver does not know
// becomes the country's paper with that paper's name.
struct FormCase {
    const char* name;
    DWORD country;
    SHORT paper;
    bool givesFormName;  // the settings bring the form name "Card" with DM_FORMNAME
    SHORT paperBack;
    const char16_t* formName;
};
void PrintTo(const FormCase& c, std::ostream* os) { *os << c.name; }

const FormCase kForms[] = {
    {"A4", 1, DMPAPER_A4, false, DMPAPER_A4, u"A4"},
    {"A5", 1, DMPAPER_A5, false, DMPAPER_A5, u"A5"},
    {"Legal", 1, DMPAPER_LEGAL, false, DMPAPER_LEGAL, u"Legal"},
    {"LetterInAnA4Country", 49, DMPAPER_LETTER, false, DMPAPER_LETTER, u"Letter"},
    {"EnvelopeDL", 49, DMPAPER_ENV_DL, false, DMPAPER_ENV_DL, u"Envelope DL"},
    {"NameBroughtForATablePaper", 1, DMPAPER_A5, true, DMPAPER_A5, u"A5"},
    {"CustomWithItsFormName", 1, 290, true, 290, u"Card"},
    {"CustomWithoutAFormName", 49, 290, false, 290, u"Custom"},
    {"UnknownPaperInALetterCountry", 1, DMPAPER_A3, false, DMPAPER_LETTER, u"Letter"},
    {"UnknownPaperInAnA4Country", 49, 320, false, DMPAPER_A4, u"A4"},
};

class FormNames : public SpoolerSettings, public testing::WithParamInterface<FormCase> {};

TEST_P(FormNames, FollowThePaper) {
    const FormCase& c = GetParam();
    machine().MutableSettings().country = c.country;
    UiDevmode in = Settings();
    in.pub.dmPaperSize = c.paper;
    in.pub.dmPaperWidth = 1000;
    in.pub.dmPaperLength = 1500;
    if (c.givesFormName) {
        in.pub.dmFields |= DM_FORMNAME;
        lstrcpynW(in.pub.dmFormName, u"Card", CCHFORMNAME);
    }
    const UiDevmode out = Settings(&in.pub);
    EXPECT_EQ(out.pub.dmPaperSize, c.paperBack);
    EXPECT_EQ(std::u16string(out.pub.dmFormName), c.formName);
}

INSTANTIATE_TEST_SUITE_P(All, FormNames, testing::ValuesIn(kForms),
                         [](const testing::TestParamInfo<FormCase>& info) { return std::string(info.param.name); });

// (DM_IN_PROMPT shows the sheet: basicpage_test.cpp works it.)
TEST_F(SpoolerSettings, CallsWithoutAnOutBufferOrAPrinterFail) {
    SetLastError(0);
    EXPECT_LT(DocumentPropertiesW(nullptr, printer_, name_, nullptr, nullptr, DM_OUT_BUFFER), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    WCHAR unknown[] = u"No Such Printer";
    SetLastError(0);
    EXPECT_LT(DocumentPropertiesW(nullptr, nullptr, unknown, nullptr, nullptr, 0), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PRINTER_NAME));
}

// The printer's settings (level 8) and the user's own (level 9) keep all
// 5084 bytes, level 2 gives the user's when there are any, and the driver
// starts from them.
TEST_F(SpoolerSettings, PrinterAndUserSettingsTravelWhole) {
    UiDevmode printerSettings = Settings();
    printerSettings.pub.dmCopies = 2;
    printerSettings.priv.MultipleUp = 2;
    PRINTER_INFO_8W level8{&printerSettings.pub};
    ASSERT_TRUE(SetPrinterW(printer_, 8, reinterpret_cast<LPBYTE>(&level8), 0)) << GetLastError();
    EXPECT_EQ(PrinterDevmode(8), Bytes(printerSettings));
    EXPECT_EQ(PrinterDevmode(2), Bytes(printerSettings));
    EXPECT_EQ(PrinterDevmode(9), std::vector<BYTE>{});
    EXPECT_EQ(Settings().pub.dmCopies, 2);
    EXPECT_EQ(Settings().priv.MultipleUp, 2);

    UiDevmode userSettings = printerSettings;
    userSettings.pub.dmCopies = 5;
    userSettings.priv.MultipleUp = 8;
    PRINTER_INFO_9W level9{&userSettings.pub};
    ASSERT_TRUE(SetPrinterW(printer_, 9, reinterpret_cast<LPBYTE>(&level9), 0)) << GetLastError();
    EXPECT_EQ(PrinterDevmode(9), Bytes(userSettings));
    EXPECT_EQ(PrinterDevmode(2), Bytes(userSettings));
    EXPECT_EQ(PrinterDevmode(8), Bytes(printerSettings));
    EXPECT_EQ(Settings().pub.dmCopies, 5);
    EXPECT_EQ(Settings().priv.MultipleUp, 8);

    // Without the user's own, the printer's again.
    PRINTER_INFO_9W none{nullptr};
    ASSERT_TRUE(SetPrinterW(printer_, 9, reinterpret_cast<LPBYTE>(&none), 0));
    EXPECT_EQ(PrinterDevmode(2), Bytes(printerSettings));
    EXPECT_EQ(Settings().pub.dmCopies, 2);
}

// A devmode of another public or private size than the driver's: the
// answer is still the driver's whole devmode, with the public fields the
// caller's devmode holds merged in, and it prints.
struct ForeignShapeCase {
    const char* label;
    WORD size, extra;
    bool damagedSignature;
    bool copiesTaken;  // the caller's copies reach the answer
};
void PrintTo(const ForeignShapeCase& c, std::ostream* os) { *os << c.label; }
const ForeignShapeCase kForeignShapes[] = {
    {"HeaderOnly", 72, 0, false, false},
    {"OlderPublicPart", 216, 4864, false, true},
    {"NoPrivatePart", 220, 0, false, true},
    {"OlderPrivatePart", 220, 112, false, true},
    {"LargerPrivatePart", 220, 14680, false, true},
    {"DamagedSignature", 220, 4864, true, true},
};
class ForeignShapes : public SpoolerSettings, public testing::WithParamInterface<ForeignShapeCase> {};

TEST_P(ForeignShapes, AnswerHasTheDriversSizesAndPrints) {
    const auto& c = GetParam();
    const UiDevmode base = Settings();
    std::vector<BYTE> in(size_t(c.size) + c.extra, 0);
    std::memcpy(in.data(), &base, std::min(in.size(), sizeof(base)));
    auto* dm = reinterpret_cast<DEVMODEW*>(in.data());
    dm->dmSize = c.size;
    dm->dmDriverExtra = c.extra;
    if (c.size >= offsetof(DEVMODEW, dmCopies) + sizeof(dm->dmCopies)) dm->dmCopies = 7;
    if (c.damagedSignature) std::memcpy(in.data() + c.size, "PRIX", 4);
    const UiDevmode out = Settings(dm);
    EXPECT_EQ(out.pub.dmSize, sizeof(DEVMODEW));
    EXPECT_EQ(out.pub.dmDriverExtra, PRIVATE_DEVMODE_SIZE);
    EXPECT_EQ(out.pub.dmDriverVersion, 0x600);
    EXPECT_EQ(out.pub.dmSpecVersion, DM_SPECVERSION);
    EXPECT_EQ(std::memcmp(out.priv.signature, "PRIV", 4), 0);
    EXPECT_EQ(out.pub.dmCopies, c.copiesTaken ? 7 : 1);
    SetLastError(0);
    HDC dc = CreateDCW(nullptr, kKorvanLaser, nullptr, &out.pub);
    EXPECT_NE(dc, nullptr) << GetLastError();
    if (dc) DeleteDC(dc);
}
INSTANTIATE_TEST_SUITE_P(All, ForeignShapes, testing::ValuesIn(kForeignShapes),
                         [](const auto& info) { return std::string(info.param.label); });

// Settings another program stores damaged, as the printer's (levels 2 and 8)
// or the user's (level 9), are kept as given; the printer still prints with
// its defaults, because the driver checks the stored settings where it reads
// them.
struct StoredDamageCase {
    const char* label;
    DWORD level;
    WORD size, extra;
};
void PrintTo(const StoredDamageCase& c, std::ostream* os) { *os << c.label; }
const StoredDamageCase kStoredDamage[] = {
    {"Level2FieldsOnly", 2, 76, 0},       {"Level8FieldsOnly", 8, 76, 0},
    {"Level9FieldsOnly", 9, 76, 0},       {"Level8NoPrivatePart", 8, 220, 0},
    {"Level9OlderPrivatePart", 9, 220, 112}, {"Level2OlderPublicPart", 2, 216, 4864},
};
class StoredDamage : public SpoolerSettings, public testing::WithParamInterface<StoredDamageCase> {};

TEST_P(StoredDamage, PrinterStillPrintsWithItsDefaults) {
    const auto& c = GetParam();
    const UiDevmode base = Settings();
    std::vector<BYTE> stored(size_t(c.size) + c.extra, 0);
    std::memcpy(stored.data(), &base, std::min(stored.size(), sizeof(base)));
    auto* dm = reinterpret_cast<DEVMODEW*>(stored.data());
    dm->dmSize = c.size;
    dm->dmDriverExtra = c.extra;
    if (c.level == 2) {
        DWORD needed = 0;
        GetPrinterW(printer_, 2, nullptr, 0, &needed);
        std::vector<BYTE> info(needed);
        ASSERT_TRUE(GetPrinterW(printer_, 2, info.data(), needed, &needed)) << GetLastError();
        auto* level2 = reinterpret_cast<PRINTER_INFO_2W*>(info.data());
        level2->pDevMode = dm;
        level2->pSecurityDescriptor = nullptr;
        ASSERT_TRUE(SetPrinterW(printer_, 2, info.data(), 0)) << GetLastError();
    } else {
        PRINTER_INFO_8W info{dm};  // level 9 has the same layout
        ASSERT_TRUE(SetPrinterW(printer_, c.level, reinterpret_cast<LPBYTE>(&info), 0)) << GetLastError();
    }
    EXPECT_EQ(PrinterDevmode(c.level == 9 ? 9 : 8), stored);

    SetLastError(0);
    HDC dc = CreateDCW(nullptr, kKorvanLaser, nullptr, nullptr);
    ASSERT_NE(dc, nullptr) << GetLastError();
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 600);
    HDC reset = ResetDCW(dc, nullptr);
    EXPECT_EQ(reset, dc) << GetLastError();
    DeleteDC(dc);
}
INSTANTIATE_TEST_SUITE_P(All, StoredDamage, testing::ValuesIn(kStoredDamage),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace tam::test
