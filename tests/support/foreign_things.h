// Foreign things on a simulated machine: what other vendors, other users
// and Windows itself keep there. A test seeds them, takes a snapshot of the
// machine, runs a step that writes or deletes, and checks that none of them
// changed. Every seeded file holds its own Windows path, so that a file
// overwritten by a copy of another shows as changed.
#pragma once
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>

#include "machine/links.h"
#include "machine/machine.h"
#include "machine/paths.h"
#include "machine/unicode.h"

namespace tam::test::foreign {

// Another maker's program folder under Program Files, with its own setup
// program.
inline constexpr char16_t kOtherMaker[] = u"C:\\Program Files\\Other Maker";
inline constexpr char16_t kOtherMakerSetup[] = u"C:\\Program Files\\Other Maker\\Setup.exe";
// Another user of the machine, as ProfileList lists it.
inline constexpr char16_t kOtherUserSid[] = u"S-1-5-21-1-2-3-1002";
inline constexpr char16_t kOtherUser[] = u"C:\\Users\\Bob";

// Where a Windows path of the current machine lies on the host.
inline std::filesystem::path HostPath(std::u16string_view windowsPath) {
    return w32::ResolveOnDrive(w32::Machine::Current().DriveRoot(), w32::NormalizeWindowsPath(windowsPath, u"C:\\"))
        .host;
}

// A file at a Windows path, its folders made; it holds its own path unless
// given a content.
inline void PutFile(std::u16string_view windowsPath, std::string_view content = {}) {
    const std::filesystem::path host = HostPath(windowsPath);
    std::filesystem::create_directories(host.parent_path());
    std::ofstream(host, std::ios::binary) << (content.empty() ? w32::ToUtf8(std::u16string(windowsPath)) : content);
}

// A junction at `link` (its parent folders made) that leads to `target`.
inline void PutJunction(std::u16string_view link, std::u16string_view target) {
    std::filesystem::create_directories(HostPath(link).parent_path());
    w32::MakeJunction(link, target);
}

// Another maker's program folder: its setup program, an application and a
// data folder.
inline void SeedOtherMaker() {
    const std::u16string folder = kOtherMaker;
    PutFile(kOtherMakerSetup);
    PutFile(folder + u"\\app.exe");
    PutFile(folder + u"\\Data\\settings.dat");
}

// A user profile with what a user keeps: documents, credentials, other
// programs' data; listed in ProfileList under `sid` unless `sid` is empty.
inline void SeedProfile(std::u16string_view sid, std::u16string_view profile) {
    const std::u16string folder(profile);
    PutFile(folder + u"\\Documents\\letter.txt");
    PutFile(folder + u"\\AppData\\Roaming\\Microsoft\\Credentials\\secret.bin");
    PutFile(folder + u"\\AppData\\Roaming\\Other Maker\\data.bin");
    PutFile(folder + u"\\AppData\\Local\\Other Maker\\cache.bin");
    if (sid.empty()) return;
    const std::u16string key =
        u"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\ProfileList\\" + std::u16string(sid);
    HKEY entry = nullptr;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &entry, nullptr) !=
        ERROR_SUCCESS)
        throw std::runtime_error("cannot list the profile");
    RegSetValueExW(entry, u"ProfileImagePath", 0, REG_EXPAND_SZ, reinterpret_cast<const BYTE*>(folder.c_str()),
                   DWORD((folder.size() + 1) * sizeof(char16_t)));
    RegCloseKey(entry);
}

// The folders Windows and every vendor share, each with a file of its own
// and one of another vendor.
inline void SeedSystemFolders() {
    for (const char16_t* file : {
             u"C:\\Windows\\System32\\drivers\\null.sys",
             u"C:\\Windows\\System32\\drivers\\etc\\hosts",
             u"C:\\Windows\\System32\\DriverStore\\FileRepository\\prnms001.inf\\prnms001.inf",
             u"C:\\Windows\\INF\\oem3.inf",
             u"C:\\Windows\\twain_32\\Other Maker\\other.ds",
             u"C:\\Windows\\twain_64\\Other Maker\\other.ds",
             u"C:\\Windows\\System32\\spool\\prtprocs\\x64\\winprint.dll",
             u"C:\\Program Files\\Common Files\\Other Maker\\shared.dll",
             u"C:\\Program Files (x86)\\Common Files\\Other Maker\\shared32.dll",
             u"C:\\Users\\Default\\NTUSER.DAT",
             u"C:\\Users\\Default\\AppData\\Roaming\\Other Maker\\default.dat",
             u"C:\\Users\\Public\\Documents\\shared.txt",
         })
        PutFile(file);
}

// All of the above, with Bob as the other user.
inline void SeedAll() {
    SeedOtherMaker();
    SeedProfile(kOtherUserSid, kOtherUser);
    SeedSystemFolders();
}

}  // namespace tam::test::foreign
