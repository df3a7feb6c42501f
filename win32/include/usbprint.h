// The USB printing class driver: the device interface class it registers for
// every USB printer interface it drives.
#pragma once
#include "guiddef.h"

inline constexpr GUID GUID_DEVINTERFACE_USBPRINT = {0x28D78FAD, 0x5A12, 0x11D1, {0xAE, 0x5B, 0x00, 0x00, 0xF8, 0x03, 0xA8, 0xC2}};

// Control codes of the USB printing class driver (DeviceIoControl on a
// printer interface's device path).
#define IOCTL_USBPRINT_VENDOR_GET_COMMAND 0x22003C  // the printer's vendor status bytes; 3 bytes in
#define IOCTL_USBPRINT_GET_PROTOCOL 0x220044        // the interface's protocol, a DWORD out
#define IOCTL_USBPRINT_SET_PROTOCOL 0x220048        // a DWORD in
#define IOCTL_USBPRINT_ADD_CHILD_DEVICE 0x22005C    // no buffers
