// The driver store as programs reach it through setupapi.dll's exports:
// SetupCopyOEMInfW's numbering of published INF files and its size
// protocol, SetupUninstallOEMInfW's refusal while a device uses a package,
// and reading a published INF's model line with GetPrivateProfileStringW.
#include <newdev.h>

#include "device_fixture.h"
#include "support/case_names.h"

namespace tam::test {
namespace {

using CopyOEMInf = BOOL(WINAPI*)(PCWSTR, PCWSTR, DWORD, DWORD, PWSTR, DWORD, PDWORD, PWSTR*);
using UninstallOEMInf = BOOL(WINAPI*)(PCWSTR, DWORD, PVOID);

// Path of the store root as the program sees it; StoreFolders maps it to a host path with HostPath
// before touching the file system.
constexpr char16_t kStoreFolder[] = u"C:\\Windows\\System32\\DriverStore\\FileRepository";

// Fixture that binds the two setupapi exports at run time and writes the printer package before
// each test, so every test starts with kPackageInf and its files on disk and nothing published.
class DriverStore : public DeviceTest {
protected:
    // The base SetUp runs first so the machine exists before setupapi.dll is loaded and the
    // package files are written into it.
    void SetUp() override {
        DeviceTest::SetUp();
        HMODULE setupapi = LoadLibraryW(u"setupapi.dll");
        ASSERT_NE(setupapi, nullptr);
        // Both exports are fetched by name through GetProcAddress and called through the
        // CopyOEMInf and UninstallOEMInf pointer types above; a missing export fails the test in
        // SetUp.
        copy_ = reinterpret_cast<CopyOEMInf>(GetProcAddress(setupapi, "SetupCopyOEMInfW"));
        uninstall_ = reinterpret_cast<UninstallOEMInf>(GetProcAddress(setupapi, "SetupUninstallOEMInfW"));
        ASSERT_NE(copy_, nullptr);
        ASSERT_NE(uninstall_, nullptr);
        // Writes the printer package. CopyRefusals relies on this to have kPackageInf present for
        // its ReplaceOnlyNew and BadMediaType cases.
        WritePrinterPackage();
    }

    // Publishes an INF as the install worker does; the name it got, or empty.
    std::u16string Publish(const std::u16string& inf, DWORD style = SP_COPY_NEWER) {
        WCHAR name[1024] = {};
        DWORD required = 0;
        PWSTR component = nullptr;
        // Presets the last error so any error code read after the call can only have come from the
        // call itself.
        SetLastError(0xdeadbeef);
        // A failed copy yields an empty string, so callers compare against a name such as oem0.inf
        // rather than checking for success separately.
        if (!copy_(inf.c_str(), nullptr, SPOST_PATH, style, name, 1024, &required, &component)) return {};
        // The size reported counts the terminator. For C:\Windows\INF\oem0.inf, 23 characters, it
        // is 24.
        EXPECT_EQ(required, std::u16string(name).size() + 1);
        // The component pointer must point into the caller's own buffer, just past the last
        // backslash, not at a separate copy of the name.
        EXPECT_EQ(component, name + std::u16string(name).rfind(u'\\') + 1);
        return component;
    }

    // The store folder of the package, found by its INF's name.
    std::vector<std::string> StoreFolders() {
        std::vector<std::string> folders;
        std::filesystem::path root = HostPath(kStoreFolder);
        if (!std::filesystem::exists(root)) return folders;
        for (const auto& entry : std::filesystem::directory_iterator(root))
            folders.push_back(entry.path().filename().string());
        return folders;
    }

    CopyOEMInf copy_ = nullptr;
    UninstallOEMInf uninstall_ = nullptr;
};

// The numbering takes the lowest number used neither by a published package nor by a stray file in
// the INF folder.
TEST_F(DriverStore, PublishesUnderTheNextFreeNumber) {
    // A foreign package holds oem0.inf, and a stray oem2.inf its number.
    WriteMachineFile(u"C:\\Other\\ostrea.inf", PrinterInfText("ostrea"));
    for (const char* file : {"Tamrend.dll", "Tamsheetui.dll", "Tamsheet.gpd", "Tamsheetenus.dll"})
        WriteMachineFile(u"C:\\Other\\" + w32::FromUtf8(file), "other");
    EXPECT_EQ(Publish(u"C:\\Other\\ostrea.inf"), u"oem0.inf");
    // oem2.inf is written straight into the INF folder, not through the store, so it takes the
    // number without adding a store folder.
    WriteMachineFile(u"C:\\Windows\\INF\\oem2.inf", "[Version]\r\nSignature=\"$Windows NT$\"\r\n");

    WCHAR name[1024];
    DWORD required = 0;
    PWSTR component = nullptr;
    ASSERT_TRUE(copy_(kPackageInf, nullptr, SPOST_PATH, SP_COPY_NEWER, name, 1024, &required, &component));
    EXPECT_EQ(std::u16string(name), u"C:\\Windows\\INF\\oem1.inf");
    EXPECT_EQ(std::u16string(component), u"oem1.inf");
    EXPECT_TRUE(MachineFileExists(u"C:\\Windows\\INF\\oem1.PNF"));
    // The same INF again keeps its name; a changed one is another package.
    EXPECT_EQ(Publish(kPackageInf), u"oem1.inf");
    WriteMachineFile(kPackageInf, PrinterInfText("version two"));
    // The rewritten INF gets oem3.inf, since 0, 1 and 2 are taken. The old oem1 package stays,
    // which is why two tamsheet folders appear below.
    EXPECT_EQ(Publish(kPackageInf), u"oem3.inf");

    // The store keeps each package whole in a folder of its own.
    std::vector<std::string> folders = StoreFolders();
    // Three folders: one for ostrea.inf and one for each version of tamsheet.inf. The stray
    // oem2.inf has none.
    ASSERT_EQ(folders.size(), 3u);
    size_t tamsheet = 0;
    for (const auto& folder : folders) {
        // Using rfind with a position of 0 tests whether the name starts with the prefix, and
        // skips the ostrea folder.
        if (folder.rfind("tamsheet.inf_amd64_", 0) != 0) continue;
        ++tamsheet;
        // The prefix is 19 characters and the suffix 16, so each tamsheet folder name is 35
        // characters long.
        EXPECT_EQ(folder.size(), std::string("tamsheet.inf_amd64_").size() + 16) << folder;
        for (const char* file : {"tamsheet.inf", "Tamrend.dll", "Tamsheetui.dll", "Tamsheet.gpd", "Tamsheetenus.dll"})
            EXPECT_TRUE(std::filesystem::exists(HostPath(kStoreFolder) / folder / file)) << folder << "/" << file;
    }
    EXPECT_EQ(tamsheet, 2u);
}

// A buffer that is too short makes the call fail, but the package is still published, and the
// caller's buffer is left as it was.
TEST_F(DriverStore, CopyFollowsTheSizeProtocol) {
    DWORD required = 0;
    // Only the first character is set to the marker, so the check below shows that the failed call
    // wrote nothing into the buffer.
    WCHAR small[8] = {u'#'};
    PWSTR component = reinterpret_cast<PWSTR>(1);
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(copy_(kPackageInf, nullptr, SPOST_PATH, 0, small, 8, &required, &component));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
    // 23 characters plus the terminator make 24, more than the 8 the buffer holds.
    EXPECT_EQ(required, std::u16string(u"C:\\Windows\\INF\\oem0.inf").size() + 1);
    EXPECT_EQ(small[0], u'#');
    // The package went in all the same; asking again gives its name.
    EXPECT_TRUE(MachineFileExists(u"C:\\Windows\\INF\\oem0.inf"));
    // With no buffer and a size of 0, the call succeeds and only reports the size.
    EXPECT_TRUE(copy_(kPackageInf, nullptr, SPOST_PATH, 0, nullptr, 0, &required, nullptr));
    EXPECT_EQ(Publish(kPackageInf), u"oem0.inf");

    // SP_COPY_NOOVERWRITE on a published INF: refused, with the existing name.
    WCHAR name[1024] = {};
    // SP_COPY_NOOVERWRITE fails with ERROR_FILE_EXISTS, yet it still fills the buffer with the
    // name the package already has.
    EXPECT_FALSE(copy_(kPackageInf, nullptr, SPOST_PATH, SP_COPY_NOOVERWRITE, name, 1024, &required, &component));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_EXISTS));
    EXPECT_EQ(std::u16string(name), u"C:\\Windows\\INF\\oem0.inf");
}

// One case of a copy that must fail: the INF path, media type and style passed, and the last error
// expected.
struct CopyRefusal {
    const char* name;
    const char16_t* inf;
    DWORD mediaType;
    DWORD style;
    DWORD error;
};
// Lets gtest print a case through CaseName instead of dumping the struct's raw bytes.
void PrintTo(const CopyRefusal& c, std::ostream* os) { *os << tam::test::CaseName(c.name); }

class CopyRefusals : public DriverStore, public testing::WithParamInterface<CopyRefusal> {};

TEST_P(CopyRefusals, PublishNothing) {
    const CopyRefusal& c = GetParam();
    // Both INF files exist in every case. notes.inf has no Version section, and the tamsheet.inf
    // under Missing has none of the package's files beside it.
    WriteMachineFile(u"C:\\Source\\notes.inf", "[Notes]\r\nText=no driver here\r\n");
    WriteMachineFile(u"C:\\Source\\Missing\\tamsheet.inf", PrinterInfText());
    WCHAR name[1024];
    DWORD required = 0;
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(copy_(c.inf, nullptr, c.mediaType, c.style, name, 1024, &required, nullptr));
    EXPECT_EQ(GetLastError(), c.error);
    // Each refusal leaves nothing behind: neither an oem0.inf in the INF folder nor a store
    // folder.
    EXPECT_FALSE(MachineFileExists(u"C:\\Windows\\INF\\oem0.inf"));
    EXPECT_TRUE(StoreFolders().empty());
}

const CopyRefusal kCopyRefusals[] = {
    {"MissingInf", u"C:\\Source\\none.inf", SPOST_PATH, 0, ERROR_FILE_NOT_FOUND},
    {"NotADriverInf", u"C:\\Source\\notes.inf", SPOST_PATH, 0, ERROR_WRONG_INF_STYLE},
    {"PackageFileMissing", u"C:\\Source\\Missing\\tamsheet.inf", SPOST_PATH, 0, ERROR_FILE_NOT_FOUND},
    {"ReplaceOnlyNew", kPackageInf, SPOST_PATH, SP_COPY_REPLACEONLY, ERROR_FILE_NOT_FOUND},
    {"BadMediaType", kPackageInf, SPOST_MAX, 0, ERROR_INVALID_PARAMETER},
    {"NoInf", u"", SPOST_PATH, 0, ERROR_INVALID_PARAMETER},
};

// The name field becomes the test's name suffix, so each name in the table must be unique and a
// valid identifier.
INSTANTIATE_TEST_SUITE_P(All, CopyRefusals, testing::ValuesIn(kCopyRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DriverStore, UninstallIsRefusedWhileADeviceUsesThePackage) {
    AttachPrinter();
    // Starts as TRUE so the test does not depend on the call to clear it.
    BOOL reboot = TRUE;
    ASSERT_TRUE(UpdateDriverForPlugAndPlayDevicesW(nullptr, u"USBPRINT\\KorvanT42_Series8C1E", kPackageInf,
                                                   INSTALLFLAG_FORCE, &reboot))
        << GetLastError();
    // The driver update has already published the INF as oem0.inf; Publish returns that same name
    // because an unchanged INF keeps its number.
    ASSERT_EQ(Publish(kPackageInf), u"oem0.inf");
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(uninstall_(u"oem0.inf", 0, nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INF_IN_USE_BY_DEVICES));
    EXPECT_TRUE(MachineFileExists(u"C:\\Windows\\INF\\oem0.inf"));

    // The name is matched without regard to case. With SUOI_FORCEDELETE the package is removed
    // even though the device uses it.
    ASSERT_TRUE(uninstall_(u"OEM0.INF", SUOI_FORCEDELETE, nullptr));
    EXPECT_FALSE(MachineFileExists(u"C:\\Windows\\INF\\oem0.inf"));
    EXPECT_FALSE(MachineFileExists(u"C:\\Windows\\INF\\oem0.PNF"));
    EXPECT_TRUE(StoreFolders().empty());
    // The device keeps its driver.
    EXPECT_EQ(ReadString(u"SYSTEM\\CurrentControlSet\\Control\\Class\\{4D36E979-E325-11CE-BFC1-08002BE10318}\\0000",
                         u"InfPath"),
              u"oem0.inf");
    // Once the package is removed, the name is unknown even with force, and the error is
    // ERROR_FILE_NOT_FOUND.
    EXPECT_FALSE(uninstall_(u"oem0.inf", SUOI_FORCEDELETE, nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
}

TEST_F(DriverStore, UnusedPackageGoesWithoutForce) {
    ASSERT_EQ(Publish(kPackageInf), u"oem0.inf");
    EXPECT_TRUE(uninstall_(u"oem0.inf", 0, nullptr));
    EXPECT_FALSE(MachineFileExists(u"C:\\Windows\\INF\\oem0.inf"));
    EXPECT_TRUE(StoreFolders().empty());
    // Its number is free again.
    EXPECT_EQ(Publish(kPackageInf), u"oem0.inf");
}

// One case of an uninstall that must fail. reserved chooses whether a non-null pointer is passed
// as the third argument.
struct UninstallRefusal {
    const char* name;
    const char16_t* inf;
    DWORD flags;
    bool reserved;
    DWORD error;
};
void PrintTo(const UninstallRefusal& c, std::ostream* os) { *os << tam::test::CaseName(c.name); }

class UninstallRefusals : public DriverStore, public testing::WithParamInterface<UninstallRefusal> {};

TEST_P(UninstallRefusals, LeaveThePackage) {
    const UninstallRefusal& c = GetParam();
    ASSERT_EQ(Publish(kPackageInf), u"oem0.inf");
    int reserved = 0;
    SetLastError(0xdeadbeef);
    // The pointer to reserved is passed only when the case asks for it, so every other case passes
    // null and fails only for the reason named.
    EXPECT_FALSE(uninstall_(c.inf, c.flags, c.reserved ? &reserved : nullptr));
    EXPECT_EQ(GetLastError(), c.error);
    EXPECT_TRUE(MachineFileExists(u"C:\\Windows\\INF\\oem0.inf"));
    // After each refusal the single published package is still in place, with its folder.
    EXPECT_EQ(StoreFolders().size(), 1u);
}

const UninstallRefusal kUninstallRefusals[] = {
    {"NotPublished", u"usbprint.inf", 0, false, ERROR_NOT_AN_INSTALLED_OEM_INF},
    {"NotThere", u"oem9.inf", 0, false, ERROR_FILE_NOT_FOUND},
    {"WithFolder", u"C:\\Windows\\INF\\oem0.inf", 0, false, ERROR_INVALID_PARAMETER},
    {"UnknownFlag", u"oem0.inf", 4, false, ERROR_INVALID_FLAGS},
    {"Reserved", u"oem0.inf", 0, true, ERROR_INVALID_PARAMETER},
    {"Empty", u"", 0, false, ERROR_INVALID_PARAMETER},
};

INSTANTIATE_TEST_SUITE_P(All, UninstallRefusals, testing::ValuesIn(kUninstallRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DriverStore, ChangingTheStoreNeedsAnAdministrator) {
    // With the machine set as filtered, both the copy and the removal fail with
    // ERROR_ACCESS_DENIED before touching the store.
    w32::Machine::Current().MutableSettings().uacFiltered = true;
    WCHAR name[1024];
    SetLastError(0xdeadbeef);
    // The required and component pointers are null here; the access check fails before they would
    // be used.
    EXPECT_FALSE(copy_(kPackageInf, nullptr, SPOST_PATH, 0, name, 1024, nullptr, nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
    EXPECT_FALSE(uninstall_(u"oem0.inf", SUOI_FORCEDELETE, nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
}

// An uninstaller reads each published INF's model line in its maker's section.
TEST_F(DriverStore, PublishedModelLineReadsAsAProfileValue) {
    ASSERT_EQ(Publish(kPackageInf), u"oem0.inf");
    WCHAR value[260];
    // The section name korvan and the lowercase inf in the path still match: lookups ignore case.
    // 25 is the length of the value without its terminator.
    EXPECT_EQ(GetPrivateProfileStringW(u"korvan", u"Korvan T42 Series", u"", value, 260,
                                       u"C:\\Windows\\inf\\oem0.inf"),
              25u);
    EXPECT_EQ(std::u16string(value), u"Korvan T42-T45-T46 Series");
    // A missing section gives back the empty default and a count of 0.
    EXPECT_EQ(GetPrivateProfileStringW(u"Korvan.NTx86", u"Korvan T42 Series", u"", value, 260,
                                       u"C:\\Windows\\inf\\oem0.inf"),
              0u);
    EXPECT_EQ(std::u16string(value), u"");
}

}  // namespace
}  // namespace tam::test
