// What a simulated computer is: its operating system, names, languages,
// code pages, user rights and the program that runs on it.
#pragma once
#include <string>
#include <vector>
#include "minwindef.h"

namespace w32 {

// A Wi-Fi interface of the machine. Network namespaces have no radio, so the
// machine names the host interface that stands for its wireless adapter and
// says what the WLAN service reports for it.
struct WifiInterface {
    std::string adapter;      // the host interface's name (e.g. "wlan0")
    DWORD state = 1;          // WLAN_INTERFACE_STATE: 1 connected, 4 disconnected
    std::u16string profile;   // the connected profile's name
    std::string ssid;         // the network's SSID bytes (at most 32)
    bool queryFails = false;  // the current-connection query fails
};

struct MachineSettings {
    // Operating system: Windows 10 by default.
    DWORD osMajor = 10;
    DWORD osMinor = 0;
    DWORD osBuild = 19045;
    DWORD platformId = 2;  // VER_PLATFORM_WIN32_NT
    BYTE productType = 1;  // VER_NT_WORKSTATION
    WORD servicePackMajor = 0;
    // Windows Server 2003 R2: the second release of 5.2 that only
    // GetSystemMetrics(SM_SERVERR2) tells apart.
    bool serverR2 = false;
    bool is64Bit = true;

    std::u16string computerName = u"KORVAN-PC";
    std::u16string userName = u"User";

    // Languages and locale.
    LANGID userLanguage = 0x0409;
    LANGID systemLanguage = 0x0409;
    LANGID uiLanguage = 0x0409;
    DWORD country = 1;  // LOCALE_ICOUNTRY
    UINT ansiCodePage = 1252;
    UINT oemCodePage = 437;

    // The user's groups.
    bool administrator = true;
    bool uacFiltered = false;

    // The program that runs on the machine: several parts of the driver
    // change behaviour for programs they recognise by name.
    std::u16string programPath = u"C:\\Program Files\\Korvan\\tamprint.exe";
    // The title of the program's active top-level window.
    std::u16string programWindowTitle = u"Document - Korvan Print";

    // GetVersionExW reports the true version only to a program whose manifest
    // declares support for it; others see 6.2.
    bool programManifestsVersion = false;

    // The screen's logical pixels per inch (LOGPIXELSX and LOGPIXELSY of a
    // screen DC): 96 at 100 % scaling, 120 at 125 %, 144 at 150 %.
    DWORD screenDpi = 96;

    // Minutes to add to UTC for local time.
    LONG timeZoneBiasMinutes = 0;

    // A virtual clock advances only when the machine sleeps, a wait times out
    // with nothing else to run, or a test moves it.
    bool virtualClock = false;

    // The Wi-Fi interfaces (none by default) and whether the WLAN client
    // module is installed at all (absent on some server systems).
    std::vector<WifiInterface> wifiInterfaces;
    bool wlanModulePresent = true;

    // Free bytes of drive C: as GetDiskFreeSpaceExW reports them; negative:
    // those of the host file system that holds the drive.
    long long driveFreeBytes = -1;
};

}  // namespace w32
