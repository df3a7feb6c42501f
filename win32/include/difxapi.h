// The driver-package installation library: a program loads it from its own
// folder and binds these functions by name. It puts a driver package into
// the driver store, installs it on the devices it matches, tells where the
// store keeps its INF file, and takes it out again.
#pragma once
#include "windows.h"

// Flags.
#define DRIVER_PACKAGE_REPAIR 0x00000001
#define DRIVER_PACKAGE_SILENT 0x00000002
#define DRIVER_PACKAGE_FORCE 0x00000004
#define DRIVER_PACKAGE_ONLY_IF_DEVICE_PRESENT 0x00000008
#define DRIVER_PACKAGE_LEGACY_MODE 0x00000010
#define DRIVER_PACKAGE_DELETE_FILES 0x00000020

// Errors of the library itself.
#define ERROR_NO_DEVICE_ID 0xE0000301L
#define ERROR_DRIVER_PACKAGE_NOT_IN_STORE 0xE0000302L

// Who installed a package (for the Programs list); not kept on this system.
typedef struct _INSTALLERINFO_W {
    PWSTR pApplicationId;
    PWSTR pDisplayName;
    PWSTR pProductName;
    PWSTR pMfgName;
} INSTALLERINFO_W, *PINSTALLERINFO_W;
typedef const INSTALLERINFO_W* PCINSTALLERINFO_W;

typedef DWORD(WINAPI* DriverPackagePreinstallW_t)(PCWSTR DriverPackageInfPath, DWORD Flags);
typedef DWORD(WINAPI* DriverPackageInstallW_t)(PCWSTR DriverPackageInfPath, DWORD Flags,
                                               PCINSTALLERINFO_W pInstallerInfo, BOOL* pNeedReboot);
typedef DWORD(WINAPI* DriverPackageUninstallW_t)(PCWSTR DriverPackageInfPath, DWORD Flags,
                                                 PCINSTALLERINFO_W pInstallerInfo, BOOL* pNeedReboot);
typedef DWORD(WINAPI* DriverPackageGetPathW_t)(PCWSTR DriverPackageInfPath, PWSTR pDestInfPath,
                                               DWORD* pNumOfChars);
