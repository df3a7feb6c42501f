// The device path of a USB printer: the interface of the USB printing class
// whose port (its "Port Number" parameter, named "USB%03d") is the
// printer's port. The driver user interface and the installer both open
// the printer through it; this one lookup serves both.
#pragma once
#include <windows.h>
#include <guiddef.h>
#include <setupapi.h>

#include <cstddef>
#include <functional>
#include <string>

// Looks through the present USB printing interfaces in order for the first
// whose port is `portName` (without regard to case: "usb001" finds port 1,
// "USB1" finds nothing) and copies its path, as CreateFileW takes it, into
// `devicePath` (`capacity` WCHAR with the terminator). Interfaces of IEEE
// 1284.4 (DOT4) devices, interfaces without a readable port number and paths
// too long for the buffer are passed over. TRUE when one was found; FALSE
// with the empty text otherwise, also when an interface's path cannot be
// read or the interfaces cannot be listed. The registry is only read.
BOOL GetPrinterDeviceName(LPCWSTR portName, LPWSTR devicePath, size_t capacity);

template <size_t N>
BOOL GetPrinterDeviceName(LPCWSTR portName, WCHAR (&devicePath)[N]) {
    return GetPrinterDeviceName(portName, devicePath, N);
}

// The same over the IPP-over-USB interface class, for a printer that
// Windows drives as an IPP-over-USB device. Each interface's path is written
// to the debugger output, and a path without "MI_00" whose 22nd character is
// "&" is passed over (the trace says so); a match is traced too.
BOOL GetPrinterDeviceName_IPP(LPCWSTR portName, LPWSTR devicePath, size_t capacity);

template <size_t N>
BOOL GetPrinterDeviceName_IPP(LPCWSTR portName, WCHAR (&devicePath)[N]) {
    return GetPrinterDeviceName_IPP(portName, devicePath, N);
}

// The parts of the lookups above that the installer's own IPP-over-USB
// lookup shares with them.

// The port ("USB001") that the "Port Number" of an interface of `kind` with
// this path names, read from the interface's Device Parameters key (opened
// for reading only); empty for an interface of an IEEE 1284.4 (DOT4) device
// and when the key or a REG_DWORD "Port Number" is missing.
std::u16string UsbInterfacePort(const GUID& kind, const std::u16string& path);

// The path of an interface of a device set, as SetupDiGetDeviceInterfaceDetailW
// gives it (the size query, then the data; with `device`, the device's
// record too). Empty when a step fails; `failed` says which.
enum class InterfacePathStep { None, Size, Data };
std::u16string ReadInterfacePath(HDEVINFO set, SP_DEVICE_INTERFACE_DATA& face, SP_DEVINFO_DATA* device,
                                 InterfacePathStep& failed);

// How a walk of port interfaces ended: `found` ended it, the interfaces ran
// out (or could not be listed), or an interface's path could not be read.
enum class PortWalk { Stopped, Ended, Failed };

// Walks the present interfaces of `kind` in order: each path goes to
// `consider` (false passes it over), then, when it names a port
// (UsbInterfacePort), to `found` with that port; `found` returning true
// ends the walk.
PortWalk WalkPortInterfaces(const GUID& kind, const std::function<bool(const std::u16string& path)>& consider,
                            const std::function<bool(const std::u16string& path, const std::u16string& port)>& found);
