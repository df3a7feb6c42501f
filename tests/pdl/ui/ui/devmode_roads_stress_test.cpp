// Damaged settings through every road into the user interface, in the manner
// of a driver stress tool: valid devmodes of the driver, changed at random
// (seeded; see support/stress_run.h) and field by field at the limits of each
// field, go in through DocumentPropertiesW, DrvConvertDevMode, SetPrinterW
// and the favourites. Whatever comes out is the driver's whole devmode, which
// the driver's own check leaves unchanged and CreateDCW takes; a printer
// whose stored settings were damaged still prints with its defaults.
#include <gtest/gtest.h>
#include <windows.h>
#include <winddiui.h>
#include <winspool.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "devmode_test_support.h"
#include "support/stress_run.h"
#include "support/tamsheetui_fixture.h"
#include "ui/ui/devmode.h"
#include "ui/ui/settingsstore.h"
#include "ui_fixture.h"

namespace tam::test {
namespace {

using tam::setup::kKorvanLaser;

constexpr int kRoadIterations = 240;  // by default; see support/stress_run.h

// The offsets the driver's check leaves to the paper's own check: the paper
// fields and the private custom-size records.
bool IsPaperByte(size_t offset) {
    const size_t privateCustom = sizeof(DEVMODEW) + offsetof(PrivateDevmode, CustomPaperSize);
    return (offset >= offsetof(DEVMODEW, dmPaperSize) && offset < offsetof(DEVMODEW, dmScale)) ||
           (offset >= offsetof(DEVMODEW, dmFormName) && offset < offsetof(DEVMODEW, dmLogPixels)) ||
           (offset >= privateCustom && offset < privateCustom + sizeof(PrivateDevmode::CustomPaperSize));
}

// What a road hands out must be the driver's whole devmode that its own
// check leaves as it is. Empty when it is; else the first offsets that differ.
std::string CheckViolations(const UiDevmode& out) {
    UiDevmode checked = out;
    ValidateUiDevmode(&checked);
    std::string text;
    int shown = 0;
    for (size_t offset : devmode_test::DifferingOffsets(&checked, &out, sizeof(out))) {
        if (IsPaperByte(offset)) continue;
        if (++shown > 8) break;
        text += std::to_string(offset) + " ";
    }
    return text;
}

// A field of the driver's devmode and the values beside its limits.
struct Field {
    const char* name;
    size_t offset;  // in the 5084 bytes
    int width;
};
constexpr size_t P = sizeof(DEVMODEW);
const Field kFields[] = {
    {"dmSpecVersion", offsetof(DEVMODEW, dmSpecVersion), 2},
    {"dmDriverVersion", offsetof(DEVMODEW, dmDriverVersion), 2},
    {"dmSize", offsetof(DEVMODEW, dmSize), 2},
    {"dmDriverExtra", offsetof(DEVMODEW, dmDriverExtra), 2},
    {"dmFields", offsetof(DEVMODEW, dmFields), 4},
    {"dmOrientation", offsetof(DEVMODEW, dmOrientation), 2},
    {"dmScale", offsetof(DEVMODEW, dmScale), 2},
    {"dmCopies", offsetof(DEVMODEW, dmCopies), 2},
    {"dmDefaultSource", offsetof(DEVMODEW, dmDefaultSource), 2},
    {"dmPrintQuality", offsetof(DEVMODEW, dmPrintQuality), 2},
    {"dmColor", offsetof(DEVMODEW, dmColor), 2},
    {"dmDuplex", offsetof(DEVMODEW, dmDuplex), 2},
    {"dmYResolution", offsetof(DEVMODEW, dmYResolution), 2},
    {"dmCollate", offsetof(DEVMODEW, dmCollate), 2},
    {"dmMediaType", offsetof(DEVMODEW, dmMediaType), 4},
    {"signature", P + offsetof(PrivateDevmode, signature), 4},
    {"Duplex", P + offsetof(PrivateDevmode, Duplex), 2},
    {"ScaleRadio", P + offsetof(PrivateDevmode, ScaleRadio), 4},
    {"MultipleUp", P + offsetof(PrivateDevmode, MultipleUp), 2},
    {"FavoriteIndex", P + offsetof(PrivateDevmode, FavoriteIndex), 2},
    {"HeaderFontSize", P + offsetof(PrivateDevmode, HeaderFontSize), 2},
};
const long kLimits[] = {-32768, -4, -1, 0, 1, 2, 3, 4, 5, 6, 24, 25, 72, 76, 100, 112, 192, 216, 220, 224, 264,
                        265, 400, 401, 600, 999, 1000, 1200, 4863, 4864, 4865, 0x400, 0x401, 0x600, 14680, 32767};
// Text fields that must end inside themselves (offset, characters).
const Field kTexts[] = {
    {"dmDeviceName", offsetof(DEVMODEW, dmDeviceName), CCHDEVICENAME},
    {"FavoriteName", P + offsetof(PrivateDevmode, FavoriteName), 256},
    {"OverlayFileName", P + offsetof(PrivateDevmode, OverlayFileName), 260},
    {"watermark text", P + offsetof(PrivateDevmode, WatermarkData) + offsetof(WatermarkRecord, text), 65},
};

void Put(std::vector<BYTE>& bytes, size_t offset, int width, long value) {
    for (int i = 0; i < width && offset + size_t(i) < bytes.size(); ++i) bytes[offset + size_t(i)] = BYTE(value >> (8 * i));
}

class Mutator {
public:
    explicit Mutator(unsigned seed) : random_(seed) {}
    int Below(int n) { return int(random_() % unsigned(n)); }

    // One random change: a limit value in a field, a text that fills its
    // field, or a random byte anywhere.
    void Mutate(std::vector<BYTE>& bytes) {
        switch (Below(6)) {
            case 0: bytes[size_t(Below(int(bytes.size())))] = BYTE(random_()); break;
            case 1: {
                const Field& text = kTexts[Below(std::size(kTexts))];
                for (int i = 0; i < text.width; ++i) Put(bytes, text.offset + 2 * size_t(i), 2, 'A' + Below(26));
                break;
            }
            default: {
                const Field& field = kFields[Below(std::size(kFields))];
                Put(bytes, field.offset, field.width, Below(5) ? kLimits[Below(std::size(kLimits))] : long(random_()));
                break;
            }
        }
    }

private:
    std::mt19937 random_;
};

// The devmode as a program hands it over: a block of exactly the size its
// header announces (at least the header itself).
std::vector<BYTE> AsHandedOver(const std::vector<BYTE>& image) {
    const WORD size = WORD(image[offsetof(DEVMODEW, dmSize)] | image[offsetof(DEVMODEW, dmSize) + 1] << 8);
    const WORD extra = WORD(image[offsetof(DEVMODEW, dmDriverExtra)] | image[offsetof(DEVMODEW, dmDriverExtra) + 1] << 8);
    std::vector<BYTE> block(std::max<size_t>(offsetof(DEVMODEW, dmFields), size_t(size) + extra), 0);
    std::memcpy(block.data(), image.data(), std::min(block.size(), image.size()));
    return block;
}

using ConvertFunction = BOOL(WINAPI*)(LPWSTR, PDEVMODEW, PDEVMODEW, PLONG, DWORD);

class RoadsStress : public MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        ASSERT_EQ(tam::setup::InstallKorvanLaser(machine(), nullptr), DWORD(ERROR_SUCCESS));
        PRINTER_DEFAULTSW access{nullptr, nullptr, PRINTER_ALL_ACCESS};
        ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(kKorvanLaser), &printer_, &access)) << GetLastError();
        // The driver's user-interface DLL, as the spooler loads it.
        DWORD needed = 0;
        GetPrinterDriverW(printer_, nullptr, 2, nullptr, 0, &needed);
        std::vector<BYTE> driver(needed);
        ASSERT_TRUE(GetPrinterDriverW(printer_, nullptr, 2, driver.data(), needed, &needed)) << GetLastError();
        ui_ = LoadLibraryW(reinterpret_cast<const DRIVER_INFO_2W*>(driver.data())->pConfigFile);
        ASSERT_NE(ui_, nullptr) << GetLastError();
        convert_ = reinterpret_cast<ConvertFunction>(GetProcAddress(ui_, "DrvConvertDevMode"));
        ASSERT_NE(convert_, nullptr);
        ASSERT_EQ(Settings(nullptr, base_), IDOK);
    }
    void TearDown() override {
        if (ui_) FreeLibrary(ui_);
        if (printer_) ClosePrinter(printer_);
        MachineTest::TearDown();
    }

    LONG Settings(const std::vector<BYTE>* in, UiDevmode& out) {
        const DWORD mode = DM_OUT_BUFFER | (in ? DM_IN_BUFFER : 0);
        auto* inDevmode = in ? reinterpret_cast<DEVMODEW*>(const_cast<BYTE*>(in->data())) : nullptr;
        return DocumentPropertiesW(nullptr, printer_, name_, &out.pub, inDevmode, mode);
    }

    // The checks every road's output passes.
    void ExpectPrintable(const UiDevmode& out, bool print, const std::string& where) {
        ASSERT_EQ(CheckViolations(out), "") << where;
        if (!print) return;
        SetLastError(0);
        HDC dc = CreateDCW(nullptr, kKorvanLaser, nullptr, &out.pub);
        ASSERT_NE(dc, nullptr) << where << ": error " << GetLastError();
        DeleteDC(dc);
    }

    void ThroughDocumentProperties(const std::vector<BYTE>& in, bool print, const std::string& where) {
        UiDevmode out{};
        ASSERT_EQ(Settings(&in, out), IDOK) << where << ": error " << GetLastError();
        ExpectPrintable(out, print, where + " (document properties)");
    }

    void Conversion(std::vector<BYTE>& in, bool print, const std::string& where) {
        UiDevmode out{};
        LONG size = sizeof(out);
        ASSERT_TRUE(convert_(name_, nullptr, &out.pub, &size, CDM_DRIVER_DEFAULT)) << where;
        size = sizeof(out);
        SetLastError(0);
        if (!convert_(name_, reinterpret_cast<DEVMODEW*>(in.data()), &out.pub, &size, CDM_CONVERT)) {
            ASSERT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER)) << where;
            return;
        }
        ExpectPrintable(out, print, where + " (conversion)");
    }

    // Stored as the printer's or the user's settings: the printer still
    // prints with its defaults, and a program asking for them gets checked
    // settings.
    void Stored(std::vector<BYTE>& in, DWORD level, const std::string& where) {
        PRINTER_INFO_8W info{reinterpret_cast<DEVMODEW*>(in.data())};
        if (!SetPrinterW(printer_, level, reinterpret_cast<LPBYTE>(&info), 0)) {
            ASSERT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER)) << where;
            return;
        }
        SetLastError(0);
        HDC dc = CreateDCW(nullptr, kKorvanLaser, nullptr, nullptr);
        ASSERT_NE(dc, nullptr) << where << " (stored at level " << level << "): error " << GetLastError();
        DeleteDC(dc);
        UiDevmode out{};
        ASSERT_EQ(Settings(nullptr, out), IDOK) << where;
        ExpectPrintable(out, false, where + " (stored)");
        // Back to sound settings for the next one.
        PRINTER_INFO_8W sound{&base_.pub};
        ASSERT_TRUE(SetPrinterW(printer_, 8, reinterpret_cast<LPBYTE>(&sound), 0));
        PRINTER_INFO_9W none{nullptr};
        ASSERT_TRUE(SetPrinterW(printer_, 9, reinterpret_cast<LPBYTE>(&none), 0));
    }

    std::vector<BYTE> Base() const {
        const BYTE* bytes = reinterpret_cast<const BYTE*>(&base_);
        return std::vector<BYTE>(bytes, bytes + sizeof(base_));
    }

    HANDLE printer_ = nullptr;
    HMODULE ui_ = nullptr;
    ConvertFunction convert_ = nullptr;
    UiDevmode base_{};
    WCHAR name_[16] = u"Korvan Laser";
};

// Each field at each of its limits, through each road that reads it.
TEST_F(RoadsStress, EachFieldAtItsLimits) {
    for (const Field& field : kFields) {
        for (long value : kLimits) {
            const std::string where = std::string(field.name) + " = " + std::to_string(value);
            std::vector<BYTE> image = Base();
            Put(image, field.offset, field.width, value);
            std::vector<BYTE> in = AsHandedOver(image);
            ThroughDocumentProperties(in, false, where);
            Conversion(in, false, where);
            // The sizes and versions decide whether stored settings print.
            if (field.offset < offsetof(DEVMODEW, dmFields)) Stored(in, value % 2 ? 8 : 9, where);
            if (HasFatalFailure()) return;
        }
    }
}

// Random damage, each devmode through one road in turn.
TEST_F(RoadsStress, DamagedSettingsThroughEveryRoad) {
    const StressRun run = StressRunFromEnvironment(20261212, kRoadIterations);
    SCOPED_TRACE(run.Describe());
    Mutator mutator(run.seed);
    for (int i = 0; i < run.count; ++i) {
        std::vector<BYTE> image = Base();
        const int changes = 1 + mutator.Below(5);
        for (int k = 0; k < changes; ++k) mutator.Mutate(image);
        std::vector<BYTE> in = AsHandedOver(image);
        const std::string where = "iteration " + std::to_string(i);
        const bool print = i % 8 < 2;
        switch (i % 4) {
            case 0: ThroughDocumentProperties(in, print, where); break;
            case 1: Conversion(in, print, where); break;
            default: Stored(in, i % 8 == 2 ? 8 : 9, where); break;
        }
        if (HasFatalFailure()) return;
    }
}

// Favourites saved from damaged settings and loaded back.
class FavouritesStress : public UiModuleTest {
protected:
    void SetUp() override {
        UiModuleTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_EQ(store_.EnsureFile(), 1);
        ASSERT_TRUE(SetDevmodeDefaults(&defaults_, kDriverName, nullptr));
    }

    std::vector<BYTE> Defaults() const {
        const BYTE* bytes = reinterpret_cast<const BYTE*>(&defaults_);
        return std::vector<BYTE>(bytes, bytes + sizeof(defaults_));
    }

    // Saves `image` as a favourite and loads it into a context of defaults.
    void SaveAndLoad(const std::vector<BYTE>& image, const std::string& where) {
        auto saved = std::make_unique<UiContext>();
        saved->priv = &saved->devmode.priv;
        saved->pub = &saved->devmode.pub;
        std::memcpy(&saved->devmode, image.data(), sizeof(UiDevmode));
        ASSERT_EQ(store_.Save(u"Stress", saved.get(), 0), 1) << where;
        auto loaded = std::make_unique<UiContext>();
        loaded->priv = &loaded->devmode.priv;
        loaded->pub = &loaded->devmode.pub;
        loaded->devmode = defaults_;
        ASSERT_EQ(store_.Load(u"Stress", loaded.get(), 0), 1) << where;
        ASSERT_EQ(CheckViolations(loaded->devmode), "") << where;
    }

    UiParamStore store_;
    UiDevmode defaults_{};
};

TEST_F(FavouritesStress, EachFieldAtItsLimits) {
    for (const Field& field : kFields) {
        for (long value : kLimits) {
            std::vector<BYTE> image = Defaults();
            Put(image, field.offset, field.width, value);
            SaveAndLoad(image, std::string(field.name) + " = " + std::to_string(value));
            if (HasFatalFailure()) return;
        }
    }
}

TEST_F(FavouritesStress, DamagedFavouritesLoadChecked) {
    const StressRun run = StressRunFromEnvironment(1212, kRoadIterations / 4);
    SCOPED_TRACE(run.Describe());
    Mutator mutator(run.seed);
    for (int i = 0; i < run.count; ++i) {
        std::vector<BYTE> image = Defaults();
        const int changes = 1 + mutator.Below(5);
        for (int k = 0; k < changes; ++k) mutator.Mutate(image);
        SaveAndLoad(image, "iteration " + std::to_string(i));
        if (HasFatalFailure()) return;
    }
}

}  // namespace
}  // namespace tam::test
