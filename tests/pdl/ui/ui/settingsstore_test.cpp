// The settings stores over the user's settings file: favourites and the
// current settings, watermarks, custom paper sizes, the counted handles, and
// what a damaged or hostile file does to them.
#include <gtest/gtest.h>
#include <windows.h>

#include <shlobj.h>

#include <string>
#include <chrono>
#include <future>
#include <map>
#include <thread>
#include <vector>

#include "devmode_test_support.h"
#include "kernel32/filefaults.h"
#include "support/machine_peer.h"
#include "ui/ui/cfgfile.h"
#include "ui/ui/devmode.h"
#include "ui/ui/settingsstore.h"
#include "ui/ui/watermarklist.h"
#include "ui_fixture.h"

using namespace devmode_test;

namespace {

using tam::test::UiModuleTest;

// Deleter that lets FilePtr free a loaded file through CfgFile_Free, also when an ASSERT leaves a
// test early.
struct CfgFileFree {
    void operator()(CfgFile* file) const { CfgFile_Free(file); }
};
using FilePtr = std::unique_ptr<CfgFile, CfgFileFree>;

// Fixture over the user's real settings file, whose path is taken once in SetUp. TearDown clears
// any fault injection, so one failing test cannot leave later writes failing.
class SettingsStoreTest : public UiModuleTest {
protected:
    void SetUp() override {
        UiModuleTest::SetUp();
        // Every store and helper below reads and writes this same file, so raw edits made through
        // path_ are what the stores see.
        ASSERT_TRUE(GetSettingsFilePath(path_));
    }
    void TearDown() override {
        w32::ClearFileFaults();
        UiModuleTest::TearDown();
    }

    // A context with the default settings of the driver.
    static std::unique_ptr<UiContext> DefaultContext() {
        // The driver name is set before the defaults are applied to the context's devmode.
        auto context = MakeContext();
        lstrcpynW(context->driverName, tam::test::kDriverName, MAX_PATH);
        SetDevmodeDefaults(&context->devmode, tam::test::kDriverName, nullptr);
        return context;
    }

    std::vector<std::u16string> Names(SettingsStore& store) {
        // The buffer holds four times the maximum, so a file with more entries than a store would
        // save is still listed whole. Names come back in file order.
        SettingsName names[SETTINGS_MAX_NAMES * 4];
        INT count = store.ListNames(names, ARRAYSIZE(names));
        return std::vector<std::u16string>(names, names + count);
    }

    // Puts a raw entry into a container of the file, bypassing the stores.
    void PutRaw(LPCWSTR container, LPCWSTR name, const void* data, INT32 len) {
        FilePtr file(CfgFile_Load(path_));
        ASSERT_TRUE(file);
        // Both containers are looked up with the TRUE flag before the entry is planted in the
        // target.
        CfgObject* param = CfgObject_FindChild(file->root.get(), u"UIParam", TRUE);
        ASSERT_TRUE(param);
        CfgObject* target = CfgObject_FindChild(param, container, TRUE);
        ASSERT_TRUE(target);
        // Any entry of the same name is removed first, so the planted bytes replace it instead of
        // sitting beside it.
        CfgObject_RemoveChild(target, name, TRUE);
        // The length is the caller's, which lets a test plant a record that is too short or
        // malformed.
        ASSERT_TRUE(CfgObject_AddChild(target, name, "binary", data, len));
        ASSERT_TRUE(CfgFile_Save(file.get()));
    }

    std::string FileBytes() const {
        HANDLE file = CreateFileW(path_, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        // "<missing>" stands in when the file cannot be opened, so a before-and-after comparison
        // still fails visibly.
        if (file == INVALID_HANDLE_VALUE) return "<missing>";
        // Reads up to 64 KiB in one call; the string is trimmed to the bytes actually read.
        std::string bytes(1 << 16, '\0');
        DWORD got = 0;
        ReadFile(file, bytes.data(), DWORD(bytes.size()), &got, nullptr);
        CloseHandle(file);
        bytes.resize(got);
        return bytes;
    }

    WCHAR path_[MAX_PATH];
};

TEST_F(SettingsStoreTest, FileLivesInTheUsersApplicationData) {
    WCHAR appData[MAX_PATH];
    ASSERT_EQ(SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, appData), S_OK);
    // The file sits in a Printer\Tamsheet folder under the roaming application data, and that
    // folder is created as a directory.
    EXPECT_EQ(std::u16string(path_), std::u16string(appData) + u"\\Printer\\Tamsheet\\Tamsheetsettings.dat");
    DWORD attributes = GetFileAttributesW((std::u16string(appData) + u"\\Printer\\Tamsheet").c_str());
    ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES);
    EXPECT_TRUE(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

TEST_F(SettingsStoreTest, WithoutTheContainersEveryOperationFails) {
    UiParamStore store;
    auto context = DefaultContext();
    EXPECT_EQ(store.Save(u"A", context.get(), 0), 0);  // only the default file exists
    EXPECT_EQ(store.GetNameCount(), 0);
    // EnsureFile creates UiParamStore's own container, after which saving succeeds.
    EXPECT_EQ(store.EnsureFile(), 1);
    EXPECT_EQ(store.Save(u"A", context.get(), 0), 1);
    WatermarkStore marks;
    EXPECT_EQ(marks.Save(u"M", &g_SeededWatermarks[1], sizeof(WatermarkRecord)), 0);  // not made by UiParamStore
    // Each store's EnsureFile adds the container it needs without dropping what the others hold.
    EXPECT_EQ(marks.EnsureFile(), 1);
    EXPECT_EQ(marks.Save(u"M", &g_SeededWatermarks[1], sizeof(WatermarkRecord)), 1);
    EXPECT_EQ(store.GetNameCount(), 1);  // entries survive EnsureFile
}

TEST_F(SettingsStoreTest, FavouriteSavedAndLoadedBack) {
    UiParamStore store;
    ASSERT_EQ(store.EnsureFile(), 1);
    auto context = DefaultContext();
    context->pub->dmCopies = 7;
    context->pub->dmOrientation = DMORIENT_LANDSCAPE;
    context->pub->dmPaperSize = DMPAPER_A5;
    // DEVMODE paper sizes are in tenths of a millimetre, so A5's 148 by 210 mm becomes 1480 by
    // 2100.
    context->pub->dmPaperWidth = 1480;
    context->pub->dmPaperLength = 2100;
    lstrcpynW(context->pub->dmFormName, u"A5", CCHFORMNAME);
    context->priv->ScaleRadio = 150;
    ASSERT_EQ(store.Save(u"Draft", context.get(), 0), 1);

    auto loaded = DefaultContext();
    ASSERT_EQ(store.Load(u"Draft", loaded.get(), 0), 1);
    // An empty list of differing offsets means the loaded private and public parts are
    // byte-for-byte the saved ones.
    EXPECT_EQ(DifferingOffsets(&loaded->devmode.priv, &context->devmode.priv, sizeof(PrivateDevmode)),
              std::vector<size_t>{});
    EXPECT_EQ(DifferingOffsets(&loaded->devmode.pub, &context->devmode.pub, sizeof(DEVMODEW)),
              std::vector<size_t>{});
    // An unknown name returns 0.
    EXPECT_EQ(store.Load(u"Missing", loaded.get(), 0), 0);
}

// A favourite comes back with the settings it was saved with, also those
// that the driver's defaults do not hold: a custom size with its form name,
// the fields that say so, and the TrueType option.
TEST_F(SettingsStoreTest, FavouriteKeepsItsCustomSizeFormNameAndTrueTypeOption) {
    UiParamStore store;
    ASSERT_EQ(store.EnsureFile(), 1);
    auto context = DefaultContext();
    context->pub->dmPaperSize = 295;
    context->pub->dmPaperWidth = 1000;
    context->pub->dmPaperLength = 1500;
    // The form-name and TrueType bits are set, so the fields they cover are part of what must
    // round-trip.
    context->pub->dmFields |= DM_FORMNAME | DM_TTOPTION;
    lstrcpynW(context->pub->dmFormName, u"Card", CCHFORMNAME);
    context->pub->dmTTOption = DMTT_DOWNLOAD;
    ASSERT_EQ(store.Save(u"Cards", context.get(), 0), 1);

    auto loaded = DefaultContext();
    ASSERT_EQ(store.Load(u"Cards", loaded.get(), 0), 1);
    EXPECT_EQ(DifferingOffsets(&loaded->devmode.pub, &context->devmode.pub, sizeof(DEVMODEW)),
              std::vector<size_t>{});
    EXPECT_EQ(DifferingOffsets(&loaded->devmode.priv, &context->devmode.priv, sizeof(PrivateDevmode)),
              std::vector<size_t>{});
}

TEST_F(SettingsStoreTest, ResavedFavouriteMovesToTheEnd) {
    UiParamStore store;
    ASSERT_EQ(store.EnsureFile(), 1);
    auto context = DefaultContext();
    // Saving "A" a second time removes its first entry and appends it again. The list therefore
    // reads B, C, A and not A, B, C.
    for (const char16_t* name : {u"A", u"B", u"C", u"A"}) ASSERT_EQ(store.Save(name, context.get(), 0), 1);
    EXPECT_EQ(Names(store), (std::vector<std::u16string>{u"B", u"C", u"A"}));
    EXPECT_EQ(store.Delete(u"C"), 1);
    // Deleting a name already gone returns 0.
    EXPECT_EQ(store.Delete(u"C"), 0);
    EXPECT_EQ(Names(store), (std::vector<std::u16string>{u"B", u"A"}));
    EXPECT_EQ(store.GetNameCount(), 2);
}

TEST_F(SettingsStoreTest, SaveCurrentKeepsOneEntry) {
    UiParamStore store;
    ASSERT_EQ(store.EnsureFile(), 1);
    auto context = DefaultContext();
    ASSERT_EQ(store.SaveCurrent(u"First", context.get()), 1);
    ASSERT_EQ(store.SaveCurrent(u"Second", context.get()), 1);
    FilePtr file(CfgFile_Load(path_));
    ASSERT_TRUE(file);
    // The current settings live in their own "cursetting" container, which holds exactly one
    // entry: the latest save, under its name and with a full favourite record.
    CfgObject* current = CfgObject_FindChild(file->root.get(), u"cursetting", FALSE);
    ASSERT_TRUE(current);
    ASSERT_EQ(current->childobjs, 1);
    EXPECT_STREQ(current->children[0]->name, "Second");
    EXPECT_EQ(current->children[0]->len, FAVORITE_RECORD_SIZE);
    EXPECT_EQ(store.GetNameCount(), 0);  // favourites are apart from it
}

// Two sheets saving at once: each save reads, changes and rewrites the whole
// file, and none drops the other's entry.
TEST_F(SettingsStoreTest, ConcurrentSavesKeepEveryEntry) {
    UiParamStore store;
    ASSERT_EQ(store.EnsureFile(), 1);
    auto context = DefaultContext();
    std::vector<std::thread> threads;
    // Each thread has its own store but shares the context, which is only read. The names T0a to
    // T0f and T1a to T1f are all distinct, so twelve entries must remain.
    for (int t = 0; t < 2; ++t)
        threads.emplace_back([&, t] {
            UiParamStore own;
            for (int i = 0; i < 6; ++i) {
                std::u16string name = u"T" + std::u16string(1, char16_t(u'0' + t)) + char16_t(u'a' + i);
                EXPECT_EQ(own.Save(name.c_str(), context.get(), 0), 1);
            }
        });
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(store.GetNameCount(), 12);
}

TEST_F(SettingsStoreTest, NamesOfUpTo32Characters) {
    UiParamStore store;
    ASSERT_EQ(store.EnsureFile(), 1);
    auto context = DefaultContext();
    // Thirty-two characters is the longest name allowed. At 33, every operation refuses it, and
    // the listing holds only the 32-character name.
    std::u16string name32(32, u'n'), name33(33, u'n');
    EXPECT_EQ(store.Save(name32.c_str(), context.get(), 0), 1);
    EXPECT_EQ(store.Load(name32.c_str(), context.get(), 0), 1);
    EXPECT_EQ(store.Save(name33.c_str(), context.get(), 0), 0);
    EXPECT_EQ(store.SaveCurrent(name33.c_str(), context.get()), 0);
    EXPECT_EQ(store.Delete(name33.c_str()), 0);
    EXPECT_EQ(store.Load(name33.c_str(), context.get(), 0), 0);
    EXPECT_EQ(Names(store), std::vector<std::u16string>{name32});
}

TEST_F(SettingsStoreTest, MaxNamesIsSixteenForEveryStore) {
    UiParamStore favourites;
    WatermarkStore marks;
    CustomSizeStore sizes;
    for (SettingsStore* store : std::initializer_list<SettingsStore*>{&favourites, &marks, &sizes})
        EXPECT_EQ(store->GetMaxNames(), 16);
    // Only the favourites store keeps a current entry; SaveCurrent on the watermark and size
    // stores returns 0.
    EXPECT_EQ(marks.SaveCurrent(u"x", &g_SeededWatermarks[0]), 0);
    EXPECT_EQ(sizes.SaveCurrent(u"x", &g_SeededWatermarks[0]), 0);
}

TEST_F(SettingsStoreTest, FavouriteOfAnotherLengthIsRefusedAndChangesNothing) {
    UiParamStore store;
    ASSERT_EQ(store.EnsureFile(), 1);
    // One byte short of a favourite record. Load refuses it and the context stays equal to a fresh
    // default one.
    std::vector<BYTE> shorter(FAVORITE_RECORD_SIZE - 1, 0x41);
    PutRaw(u"savesetting", u"Short", shorter.data(), INT32(shorter.size()));
    auto context = DefaultContext();
    auto before = DefaultContext();
    EXPECT_EQ(store.Load(u"Short", context.get(), 0), 0);
    EXPECT_EQ(DifferingOffsets(&context->devmode, &before->devmode, sizeof(UiDevmode)), std::vector<size_t>{});
}

// A favourite edited in the user-writable file reaches the context repaired.
TEST_F(SettingsStoreTest, HostileFavouriteIsRepairedBeforeItReachesTheContext) {
    UiParamStore store;
    ASSERT_EQ(store.EnsureFile(), 1);
    auto context = DefaultContext();
    std::vector<BYTE> record(FAVORITE_RECORD_SIZE, 0);
    // The record layout is the private devmode followed by the public DEVMODEW, filling
    // FAVORITE_RECORD_SIZE.
    std::memcpy(record.data(), &context->devmode.priv, PRIVATE_DEVMODE_SIZE);
    std::memcpy(record.data() + PRIVATE_DEVMODE_SIZE, &context->devmode.pub, sizeof(DEVMODEW));
    auto* priv = reinterpret_cast<PrivateDevmode*>(record.data());
    auto* pub = reinterpret_cast<DEVMODEW*>(record.data() + PRIVATE_DEVMODE_SIZE);
    priv->ScaleRadio = 9999;
    for (WCHAR& c : priv->FavoriteName) c = u'F';  // no terminators
    for (WCHAR& c : priv->OverlayFileName) c = u'O';
    for (WCHAR& c : priv->HeaderFontName) c = u'H';
    for (WCHAR& c : pub->dmDeviceName) c = u'D';
    for (WCHAR& c : pub->dmFormName) c = u'P';
    pub->dmPaperSize = 600;
    pub->dmCopies = 5000;
    pub->dmOrientation = 7;
    pub->dmPrintQuality = 300;
    pub->dmMediaType = 999;
    pub->dmDuplex = 9;
    pub->dmSize = 0xFFFF;        // must not send a reader past the record
    pub->dmDriverExtra = 0xFFFF;
    PutRaw(u"savesetting", u"Hostile", record.data(), FAVORITE_RECORD_SIZE);

    auto loaded = DefaultContext();
    // dmCopies is set to 3 before the load, so the expected 1 comes from the repair and not from a
    // kept value.
    loaded->pub->dmCopies = 3;
    ASSERT_EQ(store.Load(u"Hostile", loaded.get(), 0), 1);
    auto defaults = DefaultContext();
    // A scale outside range reads back as 100, and every string field ends with a terminator in
    // its last slot.
    EXPECT_EQ(loaded->priv->ScaleRadio, 100);
    EXPECT_EQ(loaded->priv->FavoriteName[ARRAYSIZE(loaded->priv->FavoriteName) - 1], 0);
    EXPECT_EQ(loaded->priv->OverlayFileName[ARRAYSIZE(loaded->priv->OverlayFileName) - 1], 0);
    EXPECT_EQ(loaded->priv->HeaderFontName[ARRAYSIZE(loaded->priv->HeaderFontName) - 1], 0);
    // The device name becomes the driver name cut to 31 characters, the most a 32-slot field holds
    // with its terminator.
    EXPECT_EQ(std::u16string(loaded->pub->dmDeviceName), std::u16string(tam::test::kDriverName).substr(0, 31));
    // The unknown paper code brings back the default paper code, width, length and form name
    // together.
    EXPECT_EQ(loaded->pub->dmPaperSize, defaults->pub->dmPaperSize);
    EXPECT_EQ(loaded->pub->dmPaperWidth, defaults->pub->dmPaperWidth);
    EXPECT_EQ(loaded->pub->dmPaperLength, defaults->pub->dmPaperLength);
    EXPECT_EQ(std::u16string(loaded->pub->dmFormName), std::u16string(defaults->pub->dmFormName));
    EXPECT_EQ(loaded->pub->dmCopies, 1);
    EXPECT_EQ(loaded->pub->dmOrientation, DMORIENT_PORTRAIT);
    EXPECT_EQ(loaded->pub->dmPrintQuality, 600);
    EXPECT_EQ(loaded->pub->dmMediaType, DWORD(DMMEDIA_STANDARD));
    EXPECT_EQ(loaded->pub->dmDuplex, DMDUP_SIMPLEX);
    // dmSize and dmDriverExtra are reset to the real sizes, whatever the file said.
    EXPECT_EQ(loaded->pub->dmSize, sizeof(DEVMODEW));
    EXPECT_EQ(loaded->pub->dmDriverExtra, PRIVATE_DEVMODE_SIZE);
}

TEST_F(SettingsStoreTest, FailedSaveKeepsTheStoredFavourites) {
    UiParamStore store;
    ASSERT_EQ(store.EnsureFile(), 1);
    auto context = DefaultContext();
    ASSERT_EQ(store.Save(u"Kept", context.get(), 0), 1);
    std::string before = FileBytes();
    w32::FileFaults faults;
    // The fault hits the first write to the temporary file a save writes. The settings file itself
    // keeps its bytes and its listed names.
    faults.namePattern = u"cfg*.tmp";
    faults.failNthWrite = 1;
    faults.writeError = ERROR_DISK_FULL;
    w32::SetFileFaults(faults);
    EXPECT_EQ(store.Save(u"New", context.get(), 0), 0);
    w32::ClearFileFaults();
    EXPECT_EQ(FileBytes(), before);
    EXPECT_EQ(Names(store), std::vector<std::u16string>{u"Kept"});
}

TEST_F(SettingsStoreTest, FileWithoutVersionIsReplacedAtEnsureFile) {
    HANDLE file = CreateFileW(path_, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    // A root with no children and no version entry. EnsureFile rewrites it with the version and
    // the custom-paper container, but not the watermark container.
    const char bytes[] = "<object:cfgobj,type:null,len:0,childobjs:0>\n<endobj>\n";
    DWORD written = 0;
    WriteFile(file, bytes, sizeof(bytes) - 1, &written, nullptr);
    CloseHandle(file);
    UiParamStore store;
    EXPECT_EQ(store.EnsureFile(), 1);
    FilePtr loaded(CfgFile_Load(path_));
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(CfgObject_FindChild(loaded->root.get(), u"version", TRUE));
    EXPECT_TRUE(CfgObject_FindChild(loaded->root.get(), u"cuspapersetting", FALSE));
    EXPECT_FALSE(CfgObject_FindChild(loaded->root.get(), u"watermarksetting", FALSE));
}

TEST_F(SettingsStoreTest, DamagedFileIsKeptAsideAndReplacedAtEnsureFile) {
    HANDLE file = CreateFileW(path_, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    // An entry with a negative length, cut off mid-header. Reading lists nothing, and EnsureFile
    // moves the file to path_ plus ".bad" before making a new one.
    const char bytes[] = "<object:cfgobj,type:null,len:0,childobjs:1>\n<object:a,type:binary,len:-4";
    DWORD written = 0;
    WriteFile(file, bytes, sizeof(bytes) - 1, &written, nullptr);
    CloseHandle(file);
    UiParamStore store;
    EXPECT_EQ(store.GetNameCount(), 0);
    EXPECT_EQ(store.EnsureFile(), 1);
    std::u16string aside = std::u16string(path_) + u".bad";
    EXPECT_NE(GetFileAttributesW(aside.c_str()), INVALID_FILE_ATTRIBUTES);
    auto context = DefaultContext();
    EXPECT_EQ(store.Save(u"A", context.get(), 0), 1);
}

// A file cut short keeps every entry it holds whole: reading it gives them,
// and the first write puts them back in a sound file only once the file as
// it was is kept beside it.
enum class FirstWrite { EnsureFile, Save, Delete };
// Any value other than EnsureFile or Save prints as "Delete".
const char* FirstWriteName(FirstWrite write) {
    switch (write) {
        case FirstWrite::EnsureFile: return "EnsureFile";
        case FirstWrite::Save: return "Save";
        default: return "Delete";
    }
}
void PrintTo(FirstWrite write, std::ostream* os) { *os << FirstWriteName(write); }
class CutSettingsFile : public SettingsStoreTest, public testing::WithParamInterface<FirstWrite> {};

TEST_P(CutSettingsFile, KeepsEveryWholeEntryAndTheFileAside) {
    UiParamStore store;
    ASSERT_EQ(store.EnsureFile(), 1);
    auto context = DefaultContext();
    for (const char16_t* name : {u"A", u"B", u"C"}) ASSERT_EQ(store.Save(name, context.get(), 0), 1);
    const std::string whole = FileBytes();
    // The cut falls 100 bytes past the start of C's header, inside its record, so A and B stay
    // whole. The ASSERT checks that the cut really shortens the file.
    const size_t cut = whole.find("<object:C,") + 100;  // inside C's record
    ASSERT_LT(cut, whole.size());
    const std::string damaged = whole.substr(0, cut);
    HANDLE file = CreateFileW(path_, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(file, damaged.data(), DWORD(damaged.size()), &written, nullptr);
    CloseHandle(file);

    // Reading a cut file lists the whole entries and writes nothing back.
    EXPECT_EQ(Names(store), (std::vector<std::u16string>{u"A", u"B"}));
    EXPECT_EQ(FileBytes(), damaged);  // reading writes nothing
    switch (GetParam()) {
        case FirstWrite::EnsureFile: ASSERT_EQ(store.EnsureFile(), 1); break;
        case FirstWrite::Save: ASSERT_EQ(store.Save(u"D", context.get(), 0), 1); break;
        case FirstWrite::Delete: ASSERT_EQ(store.Delete(u"B"), 1); break;
    }
    const std::u16string aside = std::u16string(path_) + u".bad";
    HANDLE kept = CreateFileW(aside.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(kept, INVALID_HANDLE_VALUE);
    // The buffer is the whole file's size, larger than the damaged copy, so an aside file longer
    // than it would show up in the comparison.
    std::string keptBytes(whole.size(), '\0');
    DWORD got = 0;
    ReadFile(kept, keptBytes.data(), DWORD(keptBytes.size()), &got, nullptr);
    CloseHandle(kept);
    keptBytes.resize(got);
    EXPECT_EQ(keptBytes, damaged);

    // The names after the first write: A and B for EnsureFile, D appended after a Save, and only A
    // after deleting B.
    std::vector<std::u16string> expected = {u"A", u"B"};
    if (GetParam() == FirstWrite::Save) expected.push_back(u"D");
    if (GetParam() == FirstWrite::Delete) expected = {u"A"};
    EXPECT_EQ(Names(store), expected);
    FilePtr sound(CfgFile_Load(path_));
    EXPECT_TRUE(sound);
    auto loaded = DefaultContext();
    EXPECT_EQ(store.Load(u"A", loaded.get(), 0), 1);
}
INSTANTIATE_TEST_SUITE_P(All, CutSettingsFile,
                         testing::Values(FirstWrite::EnsureFile, FirstWrite::Save, FirstWrite::Delete),
                         [](const auto& info) { return std::string(FirstWriteName(info.param)); });

// A file that lost its version keeps its entries: the version comes back
// in its place before them.
TEST_F(SettingsStoreTest, FileWithoutVersionKeepsItsEntriesAtEnsureFile) {
    UiParamStore store;
    ASSERT_EQ(store.EnsureFile(), 1);
    auto context = DefaultContext();
    ASSERT_EQ(store.Save(u"Kept", context.get(), 0), 1);
    {
        FilePtr file(CfgFile_Load(path_));
        ASSERT_TRUE(file);
        // Removing the version and saving imitates a file that lost it. EnsureFile puts it back as
        // the root's first child and keeps "Kept".
        ASSERT_TRUE(CfgObject_RemoveChild(file->root.get(), u"version", TRUE));
        ASSERT_TRUE(CfgFile_Save(file.get()));
    }
    EXPECT_EQ(store.EnsureFile(), 1);
    EXPECT_EQ(Names(store), std::vector<std::u16string>{u"Kept"});
    FilePtr file(CfgFile_Load(path_));
    ASSERT_TRUE(file);
    ASSERT_FALSE(file->root->children.empty());
    EXPECT_STREQ(file->root->children[0]->name, "version");
}

TEST_F(SettingsStoreTest, EmptyWatermarkListIsSeededWithTheThreeDefaults) {
    WatermarkStore store;
    ASSERT_EQ(store.EnsureFile(), 1);
    INT count = 0;
    auto list = LoadWatermarkList(&count);
    // With an empty list, loading seeds the three defaults, stored in order. The next free index
    // is then 3.
    ASSERT_EQ(count, 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(std::memcmp(&list[i], &g_SeededWatermarks[i], sizeof(WatermarkRecord)), 0) << i;
    EXPECT_EQ(Names(store), (std::vector<std::u16string>{u"[No Watermark]", u"Confidential", u"Watermark"}));
    EXPECT_EQ(GetWatermarkCount(), 3);
    EXPECT_EQ(NextWatermarkIndex(), 3);
}

TEST_F(SettingsStoreTest, ReplaceWatermarkTakesThePlaceOfItsIndex) {
    WatermarkStore store;
    ASSERT_EQ(store.EnsureFile(), 1);
    INT count = 0;
    LoadWatermarkList(&count);
    WatermarkRecord mark = g_SeededWatermarks[SEEDED_WATERMARK_NEW_TEXT];
    // Replacing index 1 removes that record and appends "Secret" at the end, which is why the
    // names read "Watermark", then "Secret".
    mark.index = 1;
    lstrcpynW(mark.name, u"Secret", ARRAYSIZE(mark.name));
    EXPECT_EQ(ReplaceWatermark(&mark), 1);
    EXPECT_EQ(Names(store), (std::vector<std::u16string>{u"[No Watermark]", u"Watermark", u"Secret"}));
    mark.index = 9;
    // No stored record has index 9, so nothing is replaced. Saving it instead makes the next index
    // 10, one past the highest.
    EXPECT_EQ(ReplaceWatermark(&mark), 0);  // no record has index 9
    EXPECT_EQ(SaveWatermark(&mark), TRUE);
    EXPECT_EQ(NextWatermarkIndex(), 10);
    EXPECT_EQ(DeleteWatermark(u"Secret"), 1);
    // DeleteWatermark reports 1 for a name already deleted as well; the count shows only one
    // record was removed.
    EXPECT_EQ(DeleteWatermark(u"Secret"), 1);
    EXPECT_EQ(GetWatermarkCount(), 2);
}

// A file may hold more watermarks than the pages would save: the list takes
// them all.
TEST_F(SettingsStoreTest, WatermarkListIsSizedByTheCount) {
    WatermarkStore store;
    ASSERT_EQ(store.EnsureFile(), 1);
    for (int i = 0; i < 40; ++i) {
        WatermarkRecord mark = g_SeededWatermarks[SEEDED_WATERMARK_CONFIDENTIAL];
        // Indexes repeat as i modulo 30. Names run "Mark A0" to "Mark Z0" and then "Mark A1"; i =
        // 39 gives 'A' + 13 and '0' + 1, which is "Mark N1".
        mark.index = INT16(i % 30);
        std::u16string name = u"Mark " + std::u16string(1, char16_t(u'A' + i % 26)) + char16_t(u'0' + i / 26);
        lstrcpynW(mark.name, name.c_str(), ARRAYSIZE(mark.name));
        ASSERT_EQ(store.Save(mark.name, &mark, sizeof(mark)), 1);
    }
    INT count = 0;
    auto list = LoadWatermarkList(&count);
    ASSERT_EQ(count, 40);
    EXPECT_EQ(std::u16string(list[39].name), u"Mark N1");
    // The highest stored index is 29, so the next one is 30.
    EXPECT_EQ(NextWatermarkIndex(), 30);
}

TEST_F(SettingsStoreTest, WatermarkFromTheFileIsRepaired) {
    WatermarkStore store;
    ASSERT_EQ(store.EnsureFile(), 1);
    WatermarkRecord mark = g_SeededWatermarks[SEEDED_WATERMARK_CONFIDENTIAL];
    mark.fontSize = 9999;
    for (WCHAR& c : mark.name) c = u'N';  // no terminator
    PutRaw(u"watermarksetting", u"Odd", &mark, sizeof(mark));
    WatermarkRecord out{};
    // A length one byte short of the record is refused before anything is copied.
    EXPECT_EQ(store.Load(u"Odd", &out, sizeof(out) - 1), 0);  // another length
    ASSERT_EQ(store.Load(u"Odd", &out, sizeof(out)), 1);
    EXPECT_EQ(out.fontSize, 72);
    EXPECT_EQ(out.name[ARRAYSIZE(out.name) - 1], 0);
    INT count = 0;
    auto list = LoadWatermarkList(&count);
    // The planted record makes the list non-empty, so no defaults are seeded and the one record
    // comes back repaired.
    ASSERT_EQ(count, 1);  // not empty, so not seeded
    EXPECT_EQ(list[0].fontSize, 72);
}

// Builds a custom paper record with the name, code and size given, always with unit 1.
CustomPaperRecord Paper(const char16_t* name, INT32 code, INT16 width, INT16 height) {
    CustomPaperRecord paper{};
    lstrcpynW(paper.name, name, ARRAYSIZE(paper.name));
    paper.paperCode = code;
    paper.width = width;
    paper.height = height;
    paper.unit = 1;
    return paper;
}

TEST_F(SettingsStoreTest, CustomPaperFoundByItsCode) {
    CustomSizeStore store;
    ASSERT_EQ(store.EnsureFile(), 1);
    CustomPaperRecord first = Paper(u"Card", 288, 2000, 3000);
    CustomPaperRecord second = Paper(u"Poster", 289, 5000, 8000);
    ASSERT_EQ(store.Save(u"Card", &first, sizeof(first)), 1);
    ASSERT_EQ(store.Save(u"Poster", &second, sizeof(second)), 1);
    // A record one byte short is refused, so no "Short" entry is stored.
    EXPECT_EQ(store.Save(u"Short", &first, sizeof(first) - 1), 0);

    CustomPaperRecord out{};
    ASSERT_EQ(FindCustomPaperById(289, &out), 1);
    EXPECT_EQ(std::u16string(out.name), u"Poster");
    // The id is compared in its low 16 bits: 288 + 0x10000 matches the record with code 288.
    EXPECT_EQ(FindCustomPaperById(288 + 0x10000, &out), 1);  // the id counts as 16 bits
    EXPECT_EQ(std::u16string(out.name), u"Card");
    EXPECT_EQ(FindCustomPaperById(290, &out), 0);

    // A size out of range in the file comes back repaired.
    CustomPaperRecord odd = Paper(u"Odd", 290, 100, 30000);
    PutRaw(u"cuspapersetting", u"Odd", &odd, sizeof(odd));
    // The planted size is out of range, and the lookup returns it with its width and height
    // replaced by the values expected below.
    ASSERT_EQ(FindCustomPaperById(290, &out), 1);
    EXPECT_EQ(out.width, 4960);
    EXPECT_EQ(out.height, 7015);
}

// A favourites store that counts its destruction through the given pointer, so tests can see when
// the last StoreRef deletes it.
class CountedStore : public UiParamStore {
public:
    explicit CountedStore(int* destroyed) : destroyed_(destroyed) {}
    ~CountedStore() override { ++*destroyed_; }

private:
    int* destroyed_;
};

TEST(StoreRefTest, LastReleaseDestroysTheStore) {
    int destroyed = 0;
    auto* store = new CountedStore(&destroyed);
    StoreRef first(store);
    StoreRef second(store);
    // Two handles made from the same raw pointer share one count of 2.
    EXPECT_EQ(StoreRef::CountOf(store), 2);
    first.Release();
    // After its first Release the handle is empty, so releasing again neither lowers the count nor
    // deletes.
    first.Release();  // an empty handle does nothing
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(second->GetMaxNames(), 16);
    {
        StoreRef copy = second;
        EXPECT_EQ(StoreRef::CountOf(store), 2);
    }
    EXPECT_EQ(destroyed, 0);
    // Releasing the last counted handle deletes the store, and its count then reads 0.
    second.Release();
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(StoreRef::CountOf(store), 0);
    // A handle made from null can be released without effect.
    StoreRef none(nullptr);
    none.Release();
}

TEST(StoreRefTest, AssignmentMovesTheCount) {
    int destroyedA = 0, destroyedB = 0;
    StoreRef a(new CountedStore(&destroyedA));
    StoreRef b(new CountedStore(&destroyedB));
    // Assignment releases the store `a` held; with no other handle left it is deleted. `a` then
    // shares `b`'s store, whose count becomes 2.
    a = b;  // a's store loses its only handle
    EXPECT_EQ(destroyedA, 1);
    EXPECT_EQ(StoreRef::CountOf(b.get()), 2);
    // Self-assignment leaves the count as it was.
    a = a;
    EXPECT_EQ(StoreRef::CountOf(b.get()), 2);
    a.Release();
    b.Release();
    EXPECT_EQ(destroyedB, 1);
}

// Saves a copy of the "<New>" text template named `name` with `index`.
void SaveMark(LPCWSTR name, int index) {
    WatermarkRecord mark = g_SeededWatermarks[SEEDED_WATERMARK_NEW_TEXT];
    mark.index = INT16(index);
    lstrcpynW(mark.name, name, ARRAYSIZE(mark.name));
    ASSERT_EQ(SaveWatermark(&mark), TRUE);
}

// A user who keeps adding and deleting watermarks reaches index 32; the next
// one takes the lowest index no other watermark holds, so that every record
// reads back with its own index and can still be edited and deleted.
TEST_F(SettingsStoreTest, NewWatermarkIndexStaysWithinTheStoredRange) {
    WatermarkStore store;
    ASSERT_EQ(store.EnsureFile(), 1);
    INT count = 0;
    LoadWatermarkList(&count);
    // Index 32 is stored, but the next index is still the lowest one no watermark holds, here 3
    // after the seeded 0, 1 and 2.
    SaveMark(u"Top", 32);
    EXPECT_EQ(NextWatermarkIndex(), 3);
    SaveMark(u"Three", 3);
    SaveMark(u"Four", 4);
    SaveMark(u"Six", 6);
    // With 3, 4 and 6 taken, 5 is the lowest free index; after 5 is saved, 7 is.
    EXPECT_EQ(NextWatermarkIndex(), 5);
    SaveMark(u"Five", 5);
    EXPECT_EQ(NextWatermarkIndex(), 7);
    SaveMark(u"Seven", 7);
    DeleteWatermark(u"Four");
    // Deleting "Four" frees index 4, which is then lower than any other free index.
    EXPECT_EQ(NextWatermarkIndex(), 4);
    // A watermark added with the index given reads back with it.
    SaveMark(u"Again", NextWatermarkIndex());
    auto list = LoadWatermarkList(&count);
    std::vector<int> indexes;
    for (INT i = 0; i < count; ++i) indexes.push_back(list[i].index);
    // The list keeps save order: the seeded three, "Top", then the rest, with "Four" gone and
    // "Again" last at index 4.
    EXPECT_EQ(indexes, (std::vector<int>{0, 1, 2, 32, 3, 6, 5, 7, 4}));
}

// Replacing a record saves the new one before the old one goes: a refused
// save leaves the old record in the list.
TEST_F(SettingsStoreTest, RefusedReplaceKeepsTheOldWatermark) {
    WatermarkStore store;
    ASSERT_EQ(store.EnsureFile(), 1);
    INT count = 0;
    LoadWatermarkList(&count);
    SaveMark(u"Old", 3);
    WatermarkRecord mark = g_SeededWatermarks[SEEDED_WATERMARK_NEW_TEXT];
    mark.index = 3;
    lstrcpynW(mark.name, u"New", ARRAYSIZE(mark.name));
    w32::FileFaults faults;
    faults.namePattern = u"cfg*.tmp";
    faults.failNthWrite = 1;
    faults.writeError = ERROR_DISK_FULL;
    // The first temporary-file write fails, so the save of "New" is refused and "Old" stays in the
    // list.
    w32::SetFileFaults(faults);
    EXPECT_EQ(ReplaceWatermark(&mark), 0);
    w32::ClearFileFaults();
    EXPECT_EQ(Names(store), (std::vector<std::u16string>{u"[No Watermark]", u"Confidential", u"Watermark", u"Old"}));
    // Saved under its own name, the record keeps its place and one entry.
    EXPECT_EQ(ReplaceWatermark(&mark), 1);
    lstrcpynW(mark.text, u"Changed", ARRAYSIZE(mark.text));
    EXPECT_EQ(ReplaceWatermark(&mark), 1);
    EXPECT_EQ(Names(store), (std::vector<std::u16string>{u"[No Watermark]", u"Confidential", u"Watermark", u"New"}));
    WatermarkRecord back{};
    ASSERT_EQ(store.Load(u"New", &back, sizeof(back)), 1);
    EXPECT_EQ(std::u16string(back.text), u"Changed");
}


// A damaged list may give one index to several watermarks: replacing one of
// them leaves the others as they were.
TEST_F(SettingsStoreTest, ReplaceTakesOnlyTheEditedWatermarkOfAnIndex) {
    WatermarkStore store;
    ASSERT_EQ(store.EnsureFile(), 1);
    INT count = 0;
    LoadWatermarkList(&count);
    SaveMark(u"A", 5);
    SaveMark(u"B", 5);
    SaveMark(u"D", 5);
    WatermarkRecord mark = g_SeededWatermarks[SEEDED_WATERMARK_NEW_TEXT];
    mark.index = 5;
    lstrcpynW(mark.name, u"C", ARRAYSIZE(mark.name));
    // The name picks which of the three index-5 records goes: "B" is removed and "C" is appended.
    EXPECT_EQ(ReplaceWatermark(&mark, u"B"), 1);
    EXPECT_EQ(Names(store),
              (std::vector<std::u16string>{u"[No Watermark]", u"Confidential", u"Watermark", u"A", u"D", u"C"}));
    lstrcpynW(mark.name, u"E", ARRAYSIZE(mark.name));
    // No record of index 5 is named "Gone", so nothing is replaced.
    EXPECT_EQ(ReplaceWatermark(&mark, u"Gone"), 0);
    // Without a name, the first record of index 5 in list order, "A", is the one replaced.
    EXPECT_EQ(ReplaceWatermark(&mark), 1);  // the first of the index
    EXPECT_EQ(Names(store),
              (std::vector<std::u16string>{u"[No Watermark]", u"Confidential", u"Watermark", u"D", u"C", u"E"}));
}

// Another program of the machine that holds the settings file's lock keeps
// a save of this process waiting until it lets go (here: ends), so that the
// two never write over each other's change.
TEST_F(SettingsStoreTest, SavesWaitForAnotherProgramUsingTheFile) {
    WatermarkStore store;
    ASSERT_EQ(store.EnsureFile(), 1);
    // A manual-reset event, so once the peer has set it, every later zero-timeout wait sees it
    // signalled.
    HANDLE ready = CreateEventW(nullptr, TRUE, FALSE, u"Tamsheet.Test.StoreHeld");
    ASSERT_NE(ready, nullptr);
    // The peer process takes the named mutex "Tamsheet.SettingsFile" and then sets the event.
    tam::test::Peer holder({"mutex-hold", "Tamsheet.SettingsFile", "Tamsheet.Test.StoreHeld"});
    // The peer sets the event from another process: wait for it in real time.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The peer is polled every 2 ms for up to 10 seconds of real time.
    while (WaitForSingleObject(ready, 0) != WAIT_OBJECT_0 && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_EQ(WaitForSingleObject(ready, 0), WAIT_OBJECT_0);
    auto save = std::async(std::launch::async, [] { return SaveWatermark(&g_SeededWatermarks[1]); });
    // After 100 ms the save is still pending, which shows it is waiting for the mutex.
    EXPECT_EQ(save.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout);
    // Killing the holder abandons the mutex, and the waiting save then gets it.
    holder.Kill();
    EXPECT_EQ(save.get(), TRUE);
    // The store was just made empty, so the only name is the record SaveWatermark wrote.
    EXPECT_EQ(Names(store), std::vector<std::u16string>{u"Confidential"});
    CloseHandle(ready);
}

// A hostile list, written by the store and then patched: every record is
// listed, repaired as read (an index past the range reads as 0, a type or
// size out of range its default, texts end inside their fields), and the
// user's next add, edit and delete leave the other stored entries as they
// were, byte for byte.
TEST_F(SettingsStoreTest, HostileWatermarkListIsListedAndOtherEntriesSurviveChanges) {
    WatermarkStore store;
    ASSERT_EQ(store.EnsureFile(), 1);
    INT count = 0;
    LoadWatermarkList(&count);
    for (int i = 0; i < 18; ++i) {
        WatermarkRecord mark = g_SeededWatermarks[SEEDED_WATERMARK_NEW_TEXT];
        // Eighteen records share indexes 3 to 8 in turn. Each of the first nine cases spoils one
        // or more fields of its record.
        mark.index = INT16(3 + i % 6);  // duplicate indexes
        std::u16string name = u"Mark" + std::u16string(1, char16_t(u'A' + i));
        lstrcpynW(mark.name, name.c_str(), ARRAYSIZE(mark.name));
        switch (i) {
        case 0: std::fill(std::begin(mark.text), std::end(mark.text), u'x'); break;
        case 1: mark.type = 9; break;
        case 2: mark.index = 99; break;
        case 3: mark.fontSize = 0; break;
        case 4: mark.scale = 0, mark.tile = 1, mark.type = 2; break;
        case 5: mark.x = 30000, mark.y = 30000, mark.position = 10; break;
        case 6: mark.grey = 77; break;
        case 7: mark.type = 2, lstrcpynW(mark.bitmapPath, u"C:\\gone\\missing.bmp", MAX_PATH); break;
        case 8: std::fill(std::begin(mark.faceName), std::end(mark.faceName), u'F'); break;
        default: break;
        }
        // The records are planted raw, so the file holds the spoiled bytes unrepaired.
        PutRaw(u"watermarksetting", name.c_str(), &mark, sizeof(mark));
    }
    auto list = LoadWatermarkList(&count);
    // 21 is the three seeded records plus the eighteen planted ones.
    ASSERT_EQ(count, 21);
    for (INT i = 0; i < count; ++i) {
        EXPECT_GE(list[i].index, 0);
        EXPECT_LE(list[i].index, WATERMARK_MAX_INDEX);
        EXPECT_GE(list[i].type, 0);
        EXPECT_LE(list[i].type, 2);
        EXPECT_EQ(list[i].text[ARRAYSIZE(list[i].text) - 1], 0);
        EXPECT_EQ(list[i].faceName[ARRAYSIZE(list[i].faceName) - 1], 0);
    }
    // list[5] is "MarkC", whose index 99 reads as 0; list[6] is "MarkD", whose font size 0 reads
    // as 72.
    EXPECT_EQ(list[3 + 2].index, 0);
    EXPECT_EQ(list[3 + 3].fontSize, 72);

    // Maps each stored name to its bytes exactly as they sit in the file, unrepaired, to compare
    // before and after.
    auto rawEntries = [&] {
        std::map<std::string, std::vector<BYTE>> entries;
        FilePtr file(CfgFile_Load(path_));
        CfgObject* marks = file ? CfgObject_FindChild(file->root.get(), u"watermarksetting", FALSE) : nullptr;
        if (!marks) return entries;
        for (const auto& child : marks->children)
            entries[child->name] = std::vector<BYTE>(child->data.begin(), child->data.begin() + child->len);
        return entries;
    };
    auto before = rawEntries();
    ASSERT_EQ(before.size(), 21u);
    // Add.
    WatermarkRecord added = g_SeededWatermarks[SEEDED_WATERMARK_NEW_TEXT];
    added.index = INT16(NextWatermarkIndex());
    // Index 99 reads as 0, so the highest stored index is 8 and the next one is 9.
    EXPECT_EQ(added.index, 9);
    lstrcpynW(added.name, u"Added", ARRAYSIZE(added.name));
    ASSERT_EQ(SaveWatermark(&added), TRUE);
    // Edit one of the records that share index 4.
    WatermarkRecord edited = list[3 + 1];
    ASSERT_EQ(edited.index, 4);
    lstrcpynW(edited.name, u"Edited", ARRAYSIZE(edited.name));
    ASSERT_EQ(ReplaceWatermark(&edited, u"MarkH"), 1);
    // Delete another.
    DeleteWatermark(u"MarkL");
    auto after = rawEntries();
    // With the changed names dropped, every other entry must be byte-identical. This shows the
    // repairs were made only in the copies read.
    before.erase("MarkH");
    before.erase("MarkL");
    after.erase("Added");
    after.erase("Edited");
    EXPECT_EQ(after, before);
}
}  // namespace

