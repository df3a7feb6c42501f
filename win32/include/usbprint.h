// The USB printing class driver: the device interface class it registers for
// every USB printer interface it drives.
#pragma once
#include "guiddef.h"

inline constexpr GUID GUID_DEVINTERFACE_USBPRINT = {0x28D78FAD, 0x5A12, 0x11D1, {0xAE, 0x5B, 0x00, 0x00, 0xF8, 0x03, 0xA8, 0xC2}};
