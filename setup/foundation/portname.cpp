// The name of the next standard TCP/IP port of a prefix: the prefix and a
// three-digit number above those of the ports already named with it.
#include <windows.h>
#include <winspool.h>
#include <afxwin.h>

#include "setup/foundation/printernames.h"

#include <memory>
#include <vector>

namespace {

// The monitor name the Standard TCP/IP Port monitor reports for its ports.
constexpr WCHAR kTcpMonitor[] = u"TCPMON.DLL";
// How many such ports are counted, and how much of each name.
constexpr size_t kMostPorts = 256;
constexpr int kLongestName = 255;
// The port monitors are given this long before and after the ports are read.
constexpr DWORD kSettle = 200;

}  // namespace

CString GetNextTcpPortNumber(const CString& prefix) {
    DWORD needed = 0, count = 0;
    EnumPortsW(nullptr, 2, nullptr, 0, &needed, &count);
    Sleep(kSettle);
    std::unique_ptr<BYTE[]> buffer(new BYTE[needed ? needed : 1]);
    if (!EnumPortsW(nullptr, 2, buffer.get(), needed, &needed, &count)) return CString();
    Sleep(kSettle);

    std::vector<CString> names;
    const auto* ports = reinterpret_cast<const PORT_INFO_2W*>(buffer.get());
    for (DWORD i = 0; i < count; ++i) {
        if (!ports[i].pMonitorName || lstrcmpW(ports[i].pMonitorName, kTcpMonitor) != 0) continue;
        if (names.size() == kMostPorts) {
            AfxMessageBox(u"Find Net Port Error", MB_OK);
            return CString();
        }
        names.push_back(CString(ports[i].pPortName).Left(kLongestName));
    }
    buffer.reset();

    int highest = 1;
    bool found = false;
    for (const CString& name : names) {
        if (name.GetLength() <= prefix.GetLength() || name.Find(prefix) < 0) continue;
        const int number = _wtoi(name.Right(3));
        if (number > highest) highest = number;
        found = true;
    }
    if (found) ++highest;
    CString result;
    result.Format(u"%s%.3d", static_cast<LPCWSTR>(prefix), highest);
    return result;
}
