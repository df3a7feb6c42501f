// The USB printing class driver: the device interface class it registers for
// every USB printer interface it drives.
#pragma once
#include "guiddef.h"

inline constexpr GUID GUID_DEVINTERFACE_USBPRINT = {0x28D78FAD, 0x5A12, 0x11D1, {0xAE, 0x5B, 0x00, 0x00, 0xF8, 0x03, 0xA8, 0xC2}};
// The interface class of a printer driven as an IPP-over-USB device.
inline constexpr GUID GUID_DEVINTERFACE_IPPUSB = {0xF2F40381, 0xF46D, 0x4E51, {0xBC, 0xE7, 0x62, 0xDE, 0x6C, 0xF2, 0xD0, 0x98}};

// Control codes of the USB printing class driver (DeviceIoControl on a
// printer interface's device path).
#define IOCTL_USBPRINT_VENDOR_GET_COMMAND 0x22003C  // the printer's vendor status bytes; 3 bytes in
#define IOCTL_USBPRINT_GET_PROTOCOL 0x220044        // the interface's protocol, a DWORD out
#define IOCTL_USBPRINT_SET_PROTOCOL 0x220048        // a DWORD in
#define IOCTL_USBPRINT_ADD_CHILD_DEVICE 0x22005C    // no buffers
