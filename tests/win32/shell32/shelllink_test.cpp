// Shortcuts through the shell's link object: made with CoCreateInstance,
// saved as .lnk files whose bytes are checked against the documented format,
// and read back; and the folder item lists of the shell.
#include <gtest/gtest.h>
#include <shobjidl.h>
#include <windows.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "support/machine_fixture.h"

namespace {

// Each test runs inside a COM apartment opened in SetUp and closed in TearDown, and it finds a
// ten-byte scan.exe for links to point at.
class ShellLinks : public tam::test::MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        // CoCreateInstance needs this to succeed first; FailuresAreReported closes and reopens the
        // apartment itself.
        ASSERT_EQ(CoInitialize(nullptr), S_OK);
        // Ten bytes, so that the saved link's size field can be checked as 10.
        std::ofstream(HostPath(u"C:\\Program Files\\Korvan\\scan.exe")) << "0123456789";
    }
    void TearDown() override {
        CoUninitialize();
        MachineTest::TearDown();
    }

    // Returns null when creation fails; the EXPECT records the failure without stopping the test,
    // so callers that need the object check for null.
    IShellLinkW* NewLink() {
        IShellLinkW* link = nullptr;
        EXPECT_EQ(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                   reinterpret_cast<void**>(&link)),
                  S_OK);
        return link;
    }

    // TRUE asks that the saved file become the object's current file. The interface is released
    // before the result is returned.
    HRESULT Save(IShellLinkW* link, const char16_t* path) {
        IPersistFile* file = nullptr;
        EXPECT_EQ(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)), S_OK);
        const HRESULT result = file->Save(path, TRUE);
        file->Release();
        return result;
    }

    // Reads the saved file's raw bytes from the host side; an absent file gives an empty vector.
    std::vector<BYTE> Bytes(const char16_t* path) {
        std::ifstream in(HostPath(path), std::ios::binary);
        return std::vector<BYTE>(std::istreambuf_iterator<char>(in), {});
    }

    // Little-endian reads. They do no bounds check, so callers must keep at+3, or at+1, inside b.
    static DWORD U32(const std::vector<BYTE>& b, size_t at) {
        return DWORD(b[at]) | DWORD(b[at + 1]) << 8 | DWORD(b[at + 2]) << 16 | DWORD(b[at + 3]) << 24;
    }
    static WORD U16(const std::vector<BYTE>& b, size_t at) { return WORD(b[at] | (b[at + 1] << 8)); }
    // A counted UTF-16 string at `at`; moves `at` past it.
    static std::u16string Counted(const std::vector<BYTE>& b, size_t& at) {
        // The count is in UTF-16 units and no terminator follows. For example, a count of 3 moves
        // at by 2 + 6 = 8.
        const WORD count = U16(b, at);
        std::u16string text;
        for (WORD i = 0; i < count; ++i) text += char16_t(U16(b, at + 2 + 2 * i));
        at += 2 + 2 * size_t(count);
        return text;
    }
};

// The whole file, field by field, as the format lays it out.
TEST_F(ShellLinks, ALinkIsWrittenInTheDocumentedFormat) {
    IShellLinkW* link = NewLink();
    ASSERT_NE(link, nullptr);
    ASSERT_EQ(link->SetArguments(u"\"T42\""), S_OK);
    ASSERT_EQ(link->SetPath(u"C:\\Program Files\\Korvan\\scan.exe"), S_OK);
    ASSERT_EQ(link->SetWorkingDirectory(u"C:\\Program Files\\Korvan"), S_OK);
    ASSERT_EQ(link->SetDescription(u"Korvan \x626B\x63CF"), S_OK);
    ASSERT_EQ(link->SetIconLocation(u"C:\\Windows\\System32\\shell32.dll", 3), S_OK);
    ASSERT_EQ(link->SetShowCmd(SW_SHOW), S_OK);
    ASSERT_EQ(Save(link, u"C:\\Users\\User\\Desktop\\Scan T42.lnk"), S_OK);
    link->Release();

    const std::vector<BYTE> b = Bytes(u"C:\\Users\\User\\Desktop\\Scan T42.lnk");
    ASSERT_GT(b.size(), 0x4Cu);
    // The header size is 0x4C, which is also where LinkInfo starts.
    EXPECT_EQ(U32(b, 0), 0x4Cu);
    const BYTE clsid[16] = {0x01, 0x14, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00,
                            0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};
    // Bytes 4 to 19 must hold the link's class identifier exactly as stored.
    EXPECT_EQ(std::vector<BYTE>(b.begin() + 4, b.begin() + 20), std::vector<BYTE>(clsid, clsid + 16));
    // LinkInfo, name, working folder, arguments, icon location, Unicode.
    EXPECT_EQ(U32(b, 0x14), 0x2u | 0x4u | 0x10u | 0x20u | 0x40u | 0x80u);
    EXPECT_EQ(U32(b, 0x18), DWORD(FILE_ATTRIBUTE_ARCHIVE));  // the target's attributes
    // Nonzero in either half is enough, because the exact time depends on when SetUp wrote the
    // target.
    EXPECT_NE(U32(b, 0x2C) | U32(b, 0x30), 0u);              // its last write time
    EXPECT_EQ(U32(b, 0x34), 10u);                            // its size
    EXPECT_EQ(U32(b, 0x38), 3u);                             // the icon index
    EXPECT_EQ(U32(b, 0x3C), DWORD(SW_SHOW));
    // The hot key is zero, since none was set.
    EXPECT_EQ(U16(b, 0x40), 0u);

    // LinkInfo: a fixed drive and the local path, which fits the ANSI code page.
    const size_t info = 0x4C;
    // infoSize is used below to jump past LinkInfo to the strings.
    const DWORD infoSize = U32(b, info);
    EXPECT_EQ(U32(b, info + 4), 0x1Cu);  // header without Unicode offsets
    EXPECT_EQ(U32(b, info + 8), 1u);     // VolumeIDAndLocalBasePath
    // This offset and the ones after it count from the start of LinkInfo, not from the start of
    // the file.
    const DWORD volume = U32(b, info + 12);
    EXPECT_EQ(U32(b, info + volume + 4), 3u);  // DRIVE_FIXED
    // The local base path is a null-terminated ANSI string at the offset stored at info+16.
    const std::string base(reinterpret_cast<const char*>(b.data() + info + U32(b, info + 16)));
    EXPECT_EQ(base, "C:\\Program Files\\Korvan\\scan.exe");
    EXPECT_EQ(U32(b, info + 20), 0u);  // no network location
    EXPECT_EQ(b[info + U32(b, info + 24)], 0);  // an empty common path suffix

    // The strings in their order, then the terminal block and nothing after.
    size_t at = info + infoSize;
    EXPECT_EQ(Counted(b, at), u"Korvan \x626B\x63CF");
    EXPECT_EQ(Counted(b, at), u"C:\\Program Files\\Korvan");
    EXPECT_EQ(Counted(b, at), u"\"T42\"");
    EXPECT_EQ(Counted(b, at), u"C:\\Windows\\System32\\shell32.dll");
    // Exactly four bytes remain, and they must be the zero terminal block.
    ASSERT_EQ(b.size(), at + 4);
    EXPECT_EQ(U32(b, at), 0u);
}

TEST_F(ShellLinks, ALinkSavedIsLoadedBackWhole) {
    const char16_t* target = u"C:\\Program Files\\Korvan\\\x626B\x63CF.exe";  // needs Unicode in LinkInfo
    IShellLinkW* link = NewLink();
    // The setters' results go unchecked here; only the save is checked.
    link->SetPath(target);
    link->SetArguments(u"-install -Languange English");
    link->SetShowCmd(SW_SHOWMAXIMIZED);
    ASSERT_EQ(Save(link, u"C:\\Users\\User\\Desktop\\scan.lnk"), S_OK);
    link->Release();
    const std::vector<BYTE> b = Bytes(u"C:\\Users\\User\\Desktop\\scan.lnk");
    EXPECT_EQ(U32(b, 0x4C + 4), 0x24u);  // the header with the Unicode offsets

    // A second object loads the file, so everything read back must come from disk.
    IShellLinkW* again = NewLink();
    IPersistFile* file = nullptr;
    ASSERT_EQ(again->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)), S_OK);
    ASSERT_EQ(file->Load(u"C:\\Users\\User\\Desktop\\scan.lnk", STGM_READ), S_OK);
    WCHAR text[MAX_PATH];
    WIN32_FIND_DATAW data{};
    // SLGP_RAWPATH gives the path as stored. The find data's cFileName holds only the last part of
    // the path.
    ASSERT_EQ(again->GetPath(text, MAX_PATH, &data, SLGP_RAWPATH), S_OK);
    EXPECT_EQ(std::u16string(text), target);
    EXPECT_EQ(std::u16string(data.cFileName), u"\x626B\x63CF.exe");
    ASSERT_EQ(again->GetArguments(text, MAX_PATH), S_OK);
    EXPECT_EQ(std::u16string(text), u"-install -Languange English");
    int show = 0;
    ASSERT_EQ(again->GetShowCmd(&show), S_OK);
    EXPECT_EQ(show, SW_SHOWMAXIMIZED);
    ASSERT_EQ(again->GetDescription(text, MAX_PATH), S_OK);
    // No description was set, so it reads back as empty rather than failing.
    EXPECT_EQ(std::u16string(text), u"");
    // A short buffer gets the text cut.
    ASSERT_EQ(again->GetArguments(text, 9), S_OK);
    // A buffer of 9 holds the eight characters of -install plus the terminator.
    EXPECT_EQ(std::u16string(text), u"-install");
    LPOLESTR current = nullptr;
    ASSERT_EQ(file->GetCurFile(&current), S_OK);
    EXPECT_EQ(std::u16string(current), u"C:\\Users\\User\\Desktop\\scan.lnk");
    // GetCurFile allocates the name with the COM task allocator, so CoTaskMemFree releases it.
    CoTaskMemFree(current);
    file->Release();
    again->Release();
}

TEST_F(ShellLinks, FailuresAreReported) {
    IShellLinkW* link = NewLink();
    link->SetPath(u"C:\\Program Files\\Korvan\\scan.exe");
    // A missing folder for the .lnk fails with the Win32 error as an HRESULT.
    EXPECT_EQ(Save(link, u"C:\\No Such Folder\\scan.lnk"), HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND));
    IPersistFile* file = nullptr;
    link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file));
    // The explicit length keeps the embedded nulls. The file opens like a 0x4C header but is far
    // too short, so Load fails with E_FAIL rather than a file error.
    std::ofstream(HostPath(u"C:\\Users\\User\\Desktop\\bad.lnk"), std::ios::binary) << std::string("L\0\0\0junk", 8);
    EXPECT_EQ(file->Load(u"C:\\Users\\User\\Desktop\\bad.lnk", STGM_READ), E_FAIL);
    EXPECT_EQ(file->Load(u"C:\\Users\\User\\Desktop\\none.lnk", STGM_READ), HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
    file->Release();
    link->Release();
    void* other = nullptr;
    // An interface identifier passed as a class names no registered class; the out pointer is set
    // to null.
    EXPECT_EQ(CoCreateInstance(IID_IPersistFile, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, &other),
              REGDB_E_CLASSNOTREG);
    EXPECT_EQ(other, nullptr);
    CoUninitialize();
    // With the apartment closed, creation fails with CO_E_NOTINITIALIZED.
    EXPECT_EQ(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW, &other),
              CO_E_NOTINITIALIZED);
    // Reopening keeps TearDown's CoUninitialize balanced.
    CoInitialize(nullptr);
}

TEST_F(ShellLinks, TheDesktopsItemListGivesItsPath) {
    IMalloc* malloc = nullptr;
    // The shell's allocator is the one that frees the item list below.
    ASSERT_EQ(SHGetMalloc(&malloc), S_OK);
    PIDLIST_ABSOLUTE pidl = nullptr;
    ASSERT_EQ(SHGetSpecialFolderLocation(nullptr, CSIDL_DESKTOPDIRECTORY, &pidl), S_OK);
    WCHAR path[MAX_PATH];
    ASSERT_TRUE(SHGetPathFromIDListW(pidl, path));
    EXPECT_EQ(std::u16string(path), u"C:\\Users\\User\\Desktop");
    // More than two bytes means the list holds at least one item before its terminator.
    EXPECT_GT(ILGetSize(pidl), 2u);
    malloc->Free(pidl);
    malloc->Release();
    // An unknown CSIDL fails and leaves pidl null.
    EXPECT_EQ(SHGetSpecialFolderLocation(nullptr, 0x7F, &pidl), E_INVALIDARG);
    EXPECT_EQ(pidl, nullptr);
    const BYTE foreign[] = {4, 0, 1, 2, 0, 0};
    // A list the shell never made is refused, and the buffer is cleared.
    EXPECT_FALSE(SHGetPathFromIDListW(reinterpret_cast<PCIDLIST_ABSOLUTE>(foreign), path));
    EXPECT_EQ(path[0], 0);
}

}  // namespace
