// The printers the one-key page's searches found, and the rules that keep
// the lists right: which list a network printer goes to, when a second
// answer is the same printer, which of its two addresses stays, when it is
// reachable, when it goes again, and which USB printers are offered for
// Wi-Fi set-up. The lists live in the install wizard's host; the search,
// USB, monitor and UI threads use them under the named mutex "PrinterList",
// which, as every Win32 mutex, its owner may take again.
#pragma once
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "setup/install/discovery/modelentry.h"
#include "setup/install/discovery/netprinterinfo.h"
#include "setup/install/discovery/usbprinterinfo.h"

// The page's messages about the lists (wParam of message 0x606): the wired
// list changed, the Wi-Fi list changed.
enum : WPARAM { kNetListChanged = 8, kWifiListChanged = 9 };

struct FoundPrinters {
    FoundPrinters();
    ~FoundPrinters();
    FoundPrinters(const FoundPrinters&) = delete;
    FoundPrinters& operator=(const FoundPrinters&) = delete;

    // Holds "PrinterList" for its life.
    class Lock {
    public:
        explicit Lock(const FoundPrinters& lists);
        ~Lock();
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;
    private:
        HANDLE mutex_;
    };

    HANDLE mutex = nullptr;
    std::vector<NetPrinterInfo> net;          // printers on the wired network
    std::vector<NetPrinterInfo> wifi;         // printers that answered over Wi-Fi
    std::vector<UsbPrinterInfo> usb;          // printers found on USB
    std::vector<UsbPrinterInfo> usbForWifi;   // USB printers offered for Wi-Fi set-up
};

// What the PC's network is, as the last check found it.
struct PcNetState {
    bool stateRead = false;
    bool networkAlive = false;
    bool onWifi = false;                // connected to a Wi-Fi network
    bool onPrinterAccessPoint = false;  // that network is a printer's own access point
    bool wifiCapableUsbModel = false;   // a found USB printer's model can be set up for Wi-Fi
    std::u16string ssid;                // the connected profile's name, empty when none
};

// How a printer's reachability is checked; the defaults ask the PC.
struct Reachability {
    std::function<bool()> ipv6OnlyNetwork;
    std::function<std::string()> pcAddress;            // the PC's first IPv4 address, dotted
    std::function<bool(const std::u16string&)> ping;   // a reply from the address
    static Reachability OfThePc();
};

// True when the record is to be appended to the list (the caller appends):
// an answer from a listed address only marks that record seen; the IPv4
// record of a printer listed by IPv6 replaces it, and an IPv6 answer of a
// printer listed by IPv4 is refused (same printer name, which must not be
// empty); then the printer must answer a ping, unless the network is IPv6
// only or exactly one of the PC and the printer has a link-local address.
bool AddNetPrinterToList(const NetPrinterInfo& record, std::vector<NetPrinterInfo>& list,
                         const Reachability& reach = Reachability::OfThePc());

// Files a record an SLP search found: by its MAC into the wired list (maker
// prefix) or the Wi-Fi list (any other, "none" too); when it is appended,
// `changed` hears which list changed.
void HandleNetPrinterInfo(FoundPrinters& lists, const NetPrinterInfo& record,
                          const std::function<void(WPARAM)>& changed,
                          const Reachability& reach = Reachability::OfThePc());

// After a pass: records that did not answer go, the others' seen flags clear.
void CleanNetPrinterInfo(FoundPrinters& lists);

// Drops USB printers offered for Wi-Fi set-up that the Wi-Fi list holds
// already (same host name, IPv4 or IPv6 address; empty texts match nothing).
void ClearRepeatPrinterUsb(FoundPrinters& lists);

// Reads the PC's network state: alive, and the connected Wi-Fi profile
// (given by the caller, empty when none), which marks the PC as on a
// printer's own access point when it holds "Korvan-AP-" or "DIRECT-".
// Returns whether the network is alive.
bool CheckPcNetState(FoundPrinters& lists, PcNetState& state, const std::u16string& connectedProfile);

// Checks the network, then refills the USB printers offered for Wi-Fi
// set-up: none while the PC is on a printer's access point; else each found
// USB printer whose model's first entry of that name has the key "3" or "4",
// when the PC is on Wi-Fi or the network is alive.
void CheckUsbPrinterConfigWifi(FoundPrinters& lists, PcNetState& state, const std::vector<ModelEntry>& models,
                               const std::u16string& connectedProfile);
