// The device installer: installing a driver package's driver on the devices
// that match a hardware identifier, and uninstalling a device with its
// children.
#pragma once
#include "setupapi.h"

// UpdateDriverForPlugAndPlayDevicesW flags.
#define INSTALLFLAG_FORCE 0x00000001
#define INSTALLFLAG_READONLY 0x00000002
#define INSTALLFLAG_NONINTERACTIVE 0x00000004
#define INSTALLFLAG_BITS 0x00000007

WINBASEAPI BOOL WINAPI UpdateDriverForPlugAndPlayDevicesW(HWND hwndParent, LPCWSTR HardwareId, LPCWSTR FullInfPath,
                                                          DWORD InstallFlags, PBOOL bRebootRequired);
WINBASEAPI BOOL WINAPI DiUninstallDevice(HWND hwndParent, HDEVINFO DeviceInfoSet, PSP_DEVINFO_DATA DeviceInfoData,
                                         DWORD Flags, PBOOL NeedReboot);
