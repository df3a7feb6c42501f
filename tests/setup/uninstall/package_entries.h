// What the package puts on the installed machine of installed_machine.h,
// by the names a machine snapshot gives its entries, and the comparisons of
// two snapshots that the tests of the whole road make with them.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "machine_snapshot.h"

namespace tam::test {

// Every entry of the package, by the name a machine snapshot gives it: the
// entry and everything below it go.
inline const char* const kPackageEntries[] = {
    // The program folders and what installation copied into Windows
    // folders. The uninstaller's own folder holds the running program's
    // current folder: its files go, the folder itself goes when the wizard
    // closes, after the program has ended.
    "C:\\Program Files\\Korvan\\T4x",
    "C:\\Windows\\System32\\Korvan\\T4x\\Uninstall\\Korvan.ico",
    "C:\\Windows\\System32\\Korvan\\T4x\\Uninstall\\Setup.exe",
    "C:\\Windows\\System32\\Korvan\\T4x\\Uninstall\\SetupCFG.xml",
    "C:\\Windows\\System32\\Korvan\\T4x\\Uninstall\\Uninstallenu.dll",
    "C:\\Windows\\Korvan",
    "C:\\Windows\\System32\\KorvanStatus_x64.dll",
    "C:\\Windows\\System32\\KorvanPort.dll",
    "C:\\Windows\\SysWOW64\\KorvanPort32.dll",
    "C:\\Windows\\System32\\spool\\drivers\\x64\\3\\KorvanColor.icm",
    "C:\\Windows\\System32\\spool\\drivers\\x64\\3\\Korvan Help.chm",
    "C:\\Windows\\System32\\spool\\drivers\\x64\\3\\Tamsheetsm.exe",
    "C:\\Windows\\System32\\spool\\drivers\\x64\\tamsheet.inf_amd64_korvan",
    "C:\\Windows\\System32\\spool\\drivers\\x64\\tamfax.inf_amd64_korvan",
    // The TWAIN data source's files; the folders the TWAIN folders hold are
    // shared with the system and left.
    "C:\\Windows\\twain_32\\Korvan\\KorvanDS.ds",
    "C:\\Windows\\twain_32\\Korvan\\KorvanDSui.dll",
    "C:\\Windows\\twain_32\\Korvan\\KorvanDS.ini",
    "C:\\Windows\\twain_64\\Korvan\\KorvanDS.ds",
    "C:\\Windows\\twain_64\\Korvan\\KorvanDSui.dll",
    "C:\\Windows\\twain_64\\Korvan\\KorvanDS.ini",
    // The drivers' files.
    "C:\\Windows\\System32\\spool\\drivers\\x64\\3\\korrend0.dll",
    "C:\\Windows\\System32\\spool\\drivers\\x64\\3\\kordata0.gpd",
    "C:\\Windows\\System32\\spool\\drivers\\x64\\3\\korui0.dll",
    "C:\\Windows\\System32\\spool\\drivers\\x64\\3\\korrend1.dll",
    "C:\\Windows\\System32\\spool\\drivers\\x64\\3\\kordata1.gpd",
    "C:\\Windows\\System32\\spool\\drivers\\x64\\3\\korui1.dll",
    "C:\\Windows\\System32\\spool\\drivers\\x64\\3\\korrend2.dll",
    "C:\\Windows\\System32\\spool\\drivers\\x64\\3\\kordata2.gpd",
    "C:\\Windows\\System32\\spool\\drivers\\x64\\3\\korui2.dll",
    "C:\\Windows\\System32\\spool\\drivers\\x64\\3\\korrend3.dll",
    "C:\\Windows\\System32\\spool\\drivers\\x64\\3\\kordata3.gpd",
    "C:\\Windows\\System32\\spool\\drivers\\x64\\3\\korui3.dll",
    // The user's data: the product's folder of each user, the settings
    // files, the shortcuts.
    "C:\\Users\\User\\AppData\\Roaming\\Korvan",
    "C:\\Users\\Bob\\AppData\\Roaming\\Korvan\\T4x",
    "C:\\Users\\Carol\\AppData\\Roaming\\Korvan",
    "C:\\Users\\User\\AppData\\Roaming\\Tamsheetsettings.dat",
    "C:\\Users\\User\\AppData\\Roaming\\Tamfaxsettings.dat",
    "C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs\\Korvan\\Korvan T42 Series",
    "C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs\\Korvan\\Korvan T45 Series",
    "C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs\\Korvan\\Korvan T46 Series",
    "C:\\Users\\User\\Desktop\\Korvan扫描应用软件 Korvan T42 Series.lnk",
    "C:\\Users\\User\\Desktop\\Korvan扫描应用软件 Korvan T45 Series.lnk",
    "C:\\Users\\User\\Desktop\\Korvan扫描应用软件 Korvan T46 Series.lnk",
    // The published INFs and the store's packages.
    "C:\\Windows\\INF\\oem0.inf",
    "C:\\Windows\\INF\\oem0.PNF",
    "C:\\Windows\\INF\\oem1.inf",
    "C:\\Windows\\INF\\oem1.PNF",
    "C:\\Windows\\INF\\oem2.inf",
    "C:\\Windows\\INF\\oem2.PNF",
    "C:\\Windows\\System32\\DriverStore\\FileRepository\\tamsheet.inf_amd64_184155840d5e91f0",
    "C:\\Windows\\System32\\DriverStore\\FileRepository\\tamfax.inf_amd64_3ffffc51523f9889",
    "C:\\Windows\\System32\\DriverStore\\FileRepository\\tamscan.inf_amd64_cab78111d9887426",
    // The spooler's drivers, printers and monitors.
    "HKLM\\SYSTEM\\CurrentControlSet\\Control\\Print\\Environments\\Windows x64\\Drivers\\Version-3\\Korvan T42 Series",
    "HKLM\\SYSTEM\\CurrentControlSet\\Control\\Print\\Environments\\Windows x64\\Drivers\\Version-3\\Korvan T45 Series",
    "HKLM\\SYSTEM\\CurrentControlSet\\Control\\Print\\Environments\\Windows x64\\Drivers\\Version-3\\Korvan T46 Series",
    "HKLM\\SYSTEM\\CurrentControlSet\\Control\\Print\\Environments\\Windows x64\\Drivers\\Version-3\\Korvan T46 "
    "Series Fax",
    "HKLM\\SYSTEM\\CurrentControlSet\\Control\\Print\\Printers\\Korvan T42 Series",
    "HKLM\\SYSTEM\\CurrentControlSet\\Control\\Print\\Printers\\Korvan T45 Series",
    "HKLM\\SYSTEM\\CurrentControlSet\\Control\\Print\\Printers\\Korvan T46 Series",
    "HKLM\\SYSTEM\\CurrentControlSet\\Control\\Print\\Printers\\Korvan T46 Series (Copy 1)",
    "HKLM\\SYSTEM\\CurrentControlSet\\Control\\Print\\Printers\\Korvan T46 Series Fax",
    "HKLM\\SYSTEM\\CurrentControlSet\\Control\\Print\\Monitors\\Korvan TCP/IP Port",
    "HKLM\\SYSTEM\\CurrentControlSet\\Control\\Print\\Monitors\\Korvan Language Monitor",
    // The product's keys.
    "HKLM\\SOFTWARE\\Korvan T42 Series",
    "HKLM\\SOFTWARE\\Korvan T45 Series",
    "HKLM\\SOFTWARE\\Korvan T46 Series",
    "HKLM\\SOFTWARE\\Korvan T46 Series Fax",
    "HKLM\\SOFTWARE\\Wow6432Node\\Korvan T42 Series",
    "HKLM\\SOFTWARE\\Wow6432Node\\Korvan T45 Series",
    "HKLM\\SOFTWARE\\Wow6432Node\\Korvan T46 Series",
    "HKLM\\SOFTWARE\\Wow6432Node\\Korvan T46 Series Fax",
    "HKLM\\SOFTWARE\\Wow6432Node\\Korvan\\T4x",
    "HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Korvan T42 Series",
    "HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Korvan T45 Series",
    "HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Korvan T46 Series",
    "HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run : KorvanPushMonitor",
    "HKLM\\SYSTEM\\CurrentControlSet\\Control\\Class\\{4D36E979-E325-11CE-BFC1-08002BE10318}\\0000",
    "HKLM\\SYSTEM\\CurrentControlSet\\Control\\Class\\{6BDD1FC6-810F-11D0-BEC7-08002BE2092F}\\0000",
};

// The package's USB devices, uninstalled with what they enumerated, in
// every control set: their instances, their printer interfaces and the
// driver keys of their USB functions.
inline std::vector<std::string> PackageDeviceEntries() {
    std::vector<std::string> entries;
    for (const std::string set : {"CurrentControlSet", "ControlSet001", "ControlSet002"}) {
        const std::string control = "HKLM\\SYSTEM\\" + set;
        for (const char* device : {"USB\\VID_2F1A&PID_0042", "USB\\VID_2F1A&PID_0046", "USB\\VID_2F1A&PID_0046&MI_00",
                                   "USB\\VID_2F1A&PID_0046&MI_01", "USBPRINT\\KorvanT42_Series8C1E",
                                   "USBPRINT\\KorvanT46_Series8C22"})
            entries.push_back(control + "\\Enum\\" + device);
        for (const char* face : {"##?#usb#vid_2f1a&pid_0042#sn42#{28d78fad-5a12-11d1-ae5b-0000f803a8c2}",
                                 "##?#usb#vid_2f1a&pid_0046&mi_00#6&2240530c&0&0000#{28d78fad-5a12-11d1-ae5b-0000f803a8c2}"})
            entries.push_back(control + "\\Control\\DeviceClasses\\{28D78FAD-5A12-11D1-AE5B-0000F803A8C2}\\" + face);
        for (const char* function : {"0001", "0002", "0003"})
            entries.push_back(control + "\\Control\\Class\\{36FC9E60-C465-11CF-8056-444553540000}\\" + function);
    }
    return entries;
}

// The current user's hive in a snapshot ("HKU\\S-1-5-21-...").
inline std::string UserHive(const MachineSnapshot& snapshot) {
    const std::string tail = "\\Software\\Vembrick\\Korvan T42 Series";
    for (const auto& [what, state] : snapshot)
        if (what.size() > tail.size() && what.compare(what.size() - tail.size(), tail.size(), tail) == 0 &&
            what.rfind("key HKU\\", 0) == 0)
            return what.substr(4, what.size() - tail.size() - 4);
    ADD_FAILURE() << "no driver package version of the user";
    return "HKU";
}

// Whether an entry of a snapshot ("key ...", "value <key> : <name>", "file
// ...") lies at or below a name: a value lies in its key.
inline bool LiesAt(const std::string& what, const std::string& name) {
    const std::string entry = what.substr(what.find(' ') + 1);
    return entry == name || entry.compare(0, name.size() + 1, name + "\\") == 0 ||
           entry.compare(0, name.size() + 3, name + " : ") == 0;
}

inline std::vector<std::string> EntriesAt(const MachineSnapshot& snapshot, const std::string& name) {
    std::vector<std::string> found;
    for (const auto& [what, state] : snapshot)
        if (LiesAt(what, name)) found.push_back(what);
    return found;
}

// The entries of `before` gone or changed in `after` that lie at none of
// the allowed names.
inline std::vector<std::string> LossesOutside(const MachineSnapshot& before, const MachineSnapshot& after,
                                       const std::vector<std::string>& allowed) {
    std::vector<std::string> losses;
    for (const auto& [what, state] : before) {
        const auto found = after.find(what);
        if (found != after.end() && found->second == state) continue;
        if (std::none_of(allowed.begin(), allowed.end(), [&](const std::string& name) { return LiesAt(what, name); }))
            losses.push_back(what + (found == after.end() ? " (gone)" : " (changed)"));
    }
    return losses;
}

// Every entry of the package on the installed machine, the user's keys
// found in the snapshot taken before the removal.
inline std::vector<std::string> PackageEntries(const MachineSnapshot& before) {
    const std::string user = UserHive(before);
    std::vector<std::string> package(std::begin(kPackageEntries), std::end(kPackageEntries));
    for (const std::string& entry : PackageDeviceEntries()) package.push_back(entry);
    for (const char* key : {"Korvan T42 Series", "Korvan T45 Series", "Korvan T46 Series"})
        package.push_back(user + "\\Software\\Vembrick\\" + key);
    return package;
}

// What else a removal may change: the default printer moves (it was one of
// the package's) and the services note their starts.
inline std::vector<std::string> IncidentalChanges(const MachineSnapshot& before) {
    return {UserHive(before) + "\\Software\\Microsoft\\Windows NT\\CurrentVersion\\Windows : Device",
            "HKLM\\SYSTEM\\CurrentControlSet\\Control\\ServiceState\\Spooler : Starts",
            "HKLM\\SYSTEM\\CurrentControlSet\\Control\\ServiceState\\stisvc : Starts"};
}

}  // namespace tam::test
