// Device installation: device information sets over the machine's devices,
// their interfaces and registry properties, the class installer's removal,
// and the INF files the driver store publishes.
#pragma once
#include "windows.h"
#include "guiddef.h"

// The setup functions take the same declaration attributes as WINBASEAPI, so they link and export
// like the layer's kernel functions.
#define WINSETUPAPI WINBASEAPI

// --- Device information sets ---------------------------------------------------

typedef PVOID HDEVINFO;

// Describes one device of a set. A caller sets cbSize to sizeof(SP_DEVINFO_DATA) before passing it
// in, and DevInst identifies the device instance.
typedef struct _SP_DEVINFO_DATA {
    DWORD cbSize;
    GUID ClassGuid;
    DWORD DevInst;
    ULONG_PTR Reserved;
} SP_DEVINFO_DATA, *PSP_DEVINFO_DATA;
// On 64-bit the layout is cbSize 4, ClassGuid 16 (ending at 20), DevInst 4 (ending at 24) and
// Reserved 8 at offset 24. That makes 32 bytes with no padding.
static_assert(sizeof(SP_DEVINFO_DATA) == 32);

// One interface of a device. Flags holds the SPINT_ bits, and cbSize must be
// sizeof(SP_DEVICE_INTERFACE_DATA) on input.
typedef struct _SP_DEVICE_INTERFACE_DATA {
    DWORD cbSize;
    GUID InterfaceClassGuid;
    DWORD Flags;
    ULONG_PTR Reserved;
} SP_DEVICE_INTERFACE_DATA, *PSP_DEVICE_INTERFACE_DATA;
// The same arithmetic as SP_DEVINFO_DATA applies: 4 + 16 + 4 + 8 gives 32.
static_assert(sizeof(SP_DEVICE_INTERFACE_DATA) == 32);

// cbSize is the size of the record itself (8 on 64-bit Windows), not of the
// buffer that holds the path.
typedef struct _SP_DEVICE_INTERFACE_DETAIL_DATA_W {
    DWORD cbSize;
    // The path runs past the declared single character into the rest of the buffer the caller
    // allocated.
    WCHAR DevicePath[1];
} SP_DEVICE_INTERFACE_DETAIL_DATA_W, *PSP_DEVICE_INTERFACE_DETAIL_DATA_W;
// cbSize 4 plus one WCHAR 2 makes 6, and the record is padded to its 4-byte alignment, giving 8.
static_assert(sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W) == 8);

// An installer function code: one of the DIF_ values below.
typedef UINT DI_FUNCTION;
typedef PVOID HSPFILEQ;
typedef UINT(WINAPI* PSP_FILE_CALLBACK_W)(PVOID Context, UINT Notification, UINT_PTR Param1, UINT_PTR Param2);

// cbSize must be sizeof(SP_DEVINSTALL_PARAMS_W) before SetupDiGetDeviceInstallParamsW fills the
// rest.
typedef struct _SP_DEVINSTALL_PARAMS_W {
    DWORD cbSize;
    DWORD Flags;
    DWORD FlagsEx;
    HWND hwndParent;
    PSP_FILE_CALLBACK_W InstallMsgHandler;
    PVOID InstallMsgHandlerContext;
    HSPFILEQ FileQueue;
    ULONG_PTR ClassInstallReserved;
    DWORD Reserved;
    WCHAR DriverPath[MAX_PATH];
} SP_DEVINSTALL_PARAMS_W, *PSP_DEVINSTALL_PARAMS_W;
// The 12 bytes of three DWORDs pad to 16 for hwndParent. Five 8-byte members then reach 56,
// Reserved reaches 60, and DriverPath's 260 WCHARs reach 580. Alignment to 8 gives 584.
static_assert(sizeof(SP_DEVINSTALL_PARAMS_W) == 584);

// Interface flags.
#define SPINT_ACTIVE 0x00000001
// These are single bits and may be combined in SP_DEVICE_INTERFACE_DATA.Flags.
#define SPINT_DEFAULT 0x00000002
#define SPINT_REMOVED 0x00000004

// SetupDiGetClassDevs flags.
#define DIGCF_DEFAULT 0x00000001
// The DIGCF_ bits combine. DIGCF_ALLCLASSES ignores ClassGuid, and DIGCF_DEVICEINTERFACE makes
// ClassGuid an interface class rather than a setup class.
#define DIGCF_PRESENT 0x00000002
#define DIGCF_ALLCLASSES 0x00000004
#define DIGCF_PROFILE 0x00000008
#define DIGCF_DEVICEINTERFACE 0x00000010

// Device registry properties.
#define SPDRP_DEVICEDESC 0x00000000
// The codes run without gaps from 0 to 0x24. SPDRP_MAXIMUM_PROPERTY (0x25) is one past the last
// and is no property itself.
#define SPDRP_HARDWAREID 0x00000001
#define SPDRP_COMPATIBLEIDS 0x00000002
#define SPDRP_UNUSED0 0x00000003
#define SPDRP_SERVICE 0x00000004
#define SPDRP_UNUSED1 0x00000005
#define SPDRP_UNUSED2 0x00000006
#define SPDRP_CLASS 0x00000007
#define SPDRP_CLASSGUID 0x00000008
#define SPDRP_DRIVER 0x00000009
#define SPDRP_CONFIGFLAGS 0x0000000A
#define SPDRP_MFG 0x0000000B
#define SPDRP_FRIENDLYNAME 0x0000000C
#define SPDRP_LOCATION_INFORMATION 0x0000000D
#define SPDRP_PHYSICAL_DEVICE_OBJECT_NAME 0x0000000E
#define SPDRP_CAPABILITIES 0x0000000F
#define SPDRP_UI_NUMBER 0x00000010
#define SPDRP_UPPERFILTERS 0x00000011
#define SPDRP_LOWERFILTERS 0x00000012
#define SPDRP_BUSTYPEGUID 0x00000013
#define SPDRP_LEGACYBUSTYPE 0x00000014
#define SPDRP_BUSNUMBER 0x00000015
#define SPDRP_ENUMERATOR_NAME 0x00000016
#define SPDRP_SECURITY 0x00000017
#define SPDRP_SECURITY_SDS 0x00000018
#define SPDRP_DEVTYPE 0x00000019
#define SPDRP_EXCLUSIVE 0x0000001A
#define SPDRP_CHARACTERISTICS 0x0000001B
#define SPDRP_ADDRESS 0x0000001C
#define SPDRP_UI_NUMBER_DESC_FORMAT 0x0000001D
#define SPDRP_DEVICE_POWER_DATA 0x0000001E
#define SPDRP_REMOVAL_POLICY 0x0000001F
#define SPDRP_REMOVAL_POLICY_HW_DEFAULT 0x00000020
#define SPDRP_REMOVAL_POLICY_OVERRIDE 0x00000021
#define SPDRP_INSTALL_STATE 0x00000022
#define SPDRP_LOCATION_PATHS 0x00000023
#define SPDRP_BASE_CONTAINERID 0x00000024
#define SPDRP_MAXIMUM_PROPERTY 0x00000025

// Installer functions (only DIF_REMOVE is carried out here).
#define DIF_SELECTDEVICE 0x00000001
// The codes are not contiguous: 7, 0xD, 0x11, 0x1A through 0x1F and 0x21 have no name here.
#define DIF_INSTALLDEVICE 0x00000002
#define DIF_ASSIGNRESOURCES 0x00000003
#define DIF_PROPERTIES 0x00000004
#define DIF_REMOVE 0x00000005
#define DIF_FIRSTTIMESETUP 0x00000006
#define DIF_SELECTCLASSDRIVERS 0x00000008
#define DIF_VALIDATECLASSDRIVERS 0x00000009
#define DIF_INSTALLCLASSDRIVERS 0x0000000A
#define DIF_CALCDISKSPACE 0x0000000B
#define DIF_DESTROYPRIVATEDATA 0x0000000C
#define DIF_MOVEDEVICE 0x0000000E
#define DIF_DETECT 0x0000000F
#define DIF_INSTALLWIZARD 0x00000010
#define DIF_PROPERTYCHANGE 0x00000012
#define DIF_ENABLECLASS 0x00000013
#define DIF_DETECTVERIFY 0x00000014
#define DIF_INSTALLDEVICEFILES 0x00000015
#define DIF_UNREMOVE 0x00000016
#define DIF_SELECTBESTCOMPATDRV 0x00000017
#define DIF_ALLOW_INSTALL 0x00000018
#define DIF_REGISTERDEVICE 0x00000019
#define DIF_INSTALLINTERFACES 0x00000020
#define DIF_REGISTER_COINSTALLERS 0x00000022

// SP_DEVINSTALL_PARAMS_W.Flags.
#define DI_NEEDRESTART 0x00000080
// After an installer function such as DIF_REMOVE, these bits in Flags tell whether the change
// waits on a restart or a reboot. They are read with SetupDiGetDeviceInstallParamsW.
#define DI_NEEDREBOOT 0x00000100

// --- Published INF files -------------------------------------------------------

// Where the source media of an INF is.
#define SPOST_NONE 0
// SPOST_MAX is one past the last valid type, not a type itself.
#define SPOST_PATH 1
#define SPOST_URL 2
#define SPOST_MAX 3

// Copy styles.
#define SP_COPY_DELETESOURCE 0x0000001
#define SP_COPY_REPLACEONLY 0x0000002
#define SP_COPY_NEWER 0x0000004
// This has the same bit as SP_COPY_NEWER, so testing for either matches both.
#define SP_COPY_NEWER_OR_SAME SP_COPY_NEWER
#define SP_COPY_NOOVERWRITE 0x0000008
#define SP_COPY_NODECOMP 0x0000010
#define SP_COPY_LANGUAGEAWARE 0x0000020
#define SP_COPY_SOURCE_ABSOLUTE 0x0000040
#define SP_COPY_SOURCEPATH_ABSOLUTE 0x0000080
#define SP_COPY_IN_USE_NEEDS_REBOOT 0x0000100
#define SP_COPY_FORCE_IN_USE 0x0000200
#define SP_COPY_NOSKIP 0x0000400
#define SP_COPY_FORCE_NOOVERWRITE 0x0001000
#define SP_COPY_FORCE_NEWER 0x0002000
#define SP_COPY_WARNIFSKIP 0x0004000
#define SP_COPY_NOBROWSE 0x0008000
#define SP_COPY_NEWER_ONLY 0x0010000
#define SP_COPY_OEMINF_CATALOG_ONLY 0x0040000

// SetupUninstallOEMInfW flags.
#define SUOI_FORCEDELETE 0x00000001

// --- Functions -------------------------------------------------------------------

WINSETUPAPI HDEVINFO WINAPI SetupDiGetClassDevsW(const GUID* ClassGuid, PCWSTR Enumerator, HWND hwndParent,
                                                 DWORD Flags);
// A null DeviceInfoSet makes a new set, while a given one has the devices appended to it. A null
// MachineName means this computer.
WINSETUPAPI HDEVINFO WINAPI SetupDiGetClassDevsExW(const GUID* ClassGuid, PCWSTR Enumerator, HWND hwndParent,
                                                   DWORD Flags, HDEVINFO DeviceInfoSet, PCWSTR MachineName,
                                                   PVOID Reserved);
// Every set from SetupDiGetClassDevs(Ex)W is freed here, together with the device records it
// holds.
WINSETUPAPI BOOL WINAPI SetupDiDestroyDeviceInfoList(HDEVINFO DeviceInfoSet);
// A caller counts MemberIndex up from 0 until the call fails with ERROR_NO_MORE_ITEMS.
// DeviceInfoData.cbSize must be set first.
WINSETUPAPI BOOL WINAPI SetupDiEnumDeviceInfo(HDEVINFO DeviceInfoSet, DWORD MemberIndex,
                                              PSP_DEVINFO_DATA DeviceInfoData);
// With DeviceInfoData null, MemberIndex counts over the interfaces of the whole set.
WINSETUPAPI BOOL WINAPI SetupDiEnumDeviceInterfaces(HDEVINFO DeviceInfoSet, PSP_DEVINFO_DATA DeviceInfoData,
                                                    const GUID* InterfaceClassGuid, DWORD MemberIndex,
                                                    PSP_DEVICE_INTERFACE_DATA DeviceInterfaceData);
// Two calls: the first with no buffer and size 0 fails with ERROR_INSUFFICIENT_BUFFER and sets
// *RequiredSize. The second passes a buffer of that size whose cbSize is 8, the record size, not
// the buffer size.
WINSETUPAPI BOOL WINAPI SetupDiGetDeviceInterfaceDetailW(HDEVINFO DeviceInfoSet,
                                                         PSP_DEVICE_INTERFACE_DATA DeviceInterfaceData,
                                                         PSP_DEVICE_INTERFACE_DETAIL_DATA_W DeviceInterfaceDetailData,
                                                         DWORD DeviceInterfaceDetailDataSize, PDWORD RequiredSize,
                                                         PSP_DEVINFO_DATA DeviceInfoData);
// This uses the same size protocol as the interface detail. *PropertyRegDataType receives the
// registry type, for example REG_MULTI_SZ for SPDRP_HARDWAREID.
WINSETUPAPI BOOL WINAPI SetupDiGetDeviceRegistryPropertyW(HDEVINFO DeviceInfoSet, PSP_DEVINFO_DATA DeviceInfoData,
                                                          DWORD Property, PDWORD PropertyRegDataType,
                                                          PBYTE PropertyBuffer, DWORD PropertyBufferSize,
                                                          PDWORD RequiredSize);
// PropertyBufferSize counts bytes; for a string it includes the terminator.
WINSETUPAPI BOOL WINAPI SetupDiSetDeviceRegistryPropertyW(HDEVINFO DeviceInfoSet, PSP_DEVINFO_DATA DeviceInfoData,
                                                          DWORD Property, const BYTE* PropertyBuffer,
                                                          DWORD PropertyBufferSize);
// DeviceInstanceIdSize and *RequiredSize count characters, including the terminator.
WINSETUPAPI BOOL WINAPI SetupDiGetDeviceInstanceIdW(HDEVINFO DeviceInfoSet, PSP_DEVINFO_DATA DeviceInfoData,
                                                    PWSTR DeviceInstanceId, DWORD DeviceInstanceIdSize,
                                                    PDWORD RequiredSize);
// The result tells only whether the function ran; restart needs are read afterwards from the
// install parameters.
WINSETUPAPI BOOL WINAPI SetupDiCallClassInstaller(DI_FUNCTION InstallFunction, HDEVINFO DeviceInfoSet,
                                                  PSP_DEVINFO_DATA DeviceInfoData);
// DeviceInstallParams->cbSize must be set before the call.
WINSETUPAPI BOOL WINAPI SetupDiGetDeviceInstallParamsW(HDEVINFO DeviceInfoSet, PSP_DEVINFO_DATA DeviceInfoData,
                                                       PSP_DEVINSTALL_PARAMS_W DeviceInstallParams);

// The INF is copied into the driver store under a published name.
// *DestinationInfFileNameComponent, when asked for, points into DestinationInfFileName at that
// name's file part.
WINSETUPAPI BOOL WINAPI SetupCopyOEMInfW(PCWSTR SourceInfFileName, PCWSTR OEMSourceMediaLocation,
                                         DWORD OEMSourceMediaType, DWORD CopyStyle, PWSTR DestinationInfFileName,
                                         DWORD DestinationInfFileNameSize, PDWORD RequiredSize,
                                         PWSTR* DestinationInfFileNameComponent);
// InfFileName is the published file name returned by SetupCopyOEMInfW, not a path.
// SUOI_FORCEDELETE removes it even while devices still use it.
WINSETUPAPI BOOL WINAPI SetupUninstallOEMInfW(PCWSTR InfFileName, DWORD Flags, PVOID Reserved);
