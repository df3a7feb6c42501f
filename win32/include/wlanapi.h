// The WLAN client API: the PC's Wi-Fi interfaces, their current connection
// and their profiles. The machine's settings say which interfaces there are
// (none by default) and what they report; a machine can also lack the module
// altogether, and then LoadLibraryW(u"wlanapi.dll") fails with
// ERROR_MOD_NOT_FOUND.
//
// Every function answers with an error code (ERROR_SUCCESS on success) and
// leaves the last error alone. Memory the functions return is freed with
// WlanFreeMemory.
#pragma once
#include "windows.h"
#include "guiddef.h"

#define WLAN_API_LINKAGE extern "C" __attribute__((visibility("default")))

#define WLAN_MAX_NAME_LENGTH 256
#define DOT11_SSID_MAX_LENGTH 32

typedef enum _WLAN_INTERFACE_STATE {
    wlan_interface_state_not_ready = 0,
    wlan_interface_state_connected = 1,
    wlan_interface_state_ad_hoc_network_formed = 2,
    wlan_interface_state_disconnecting = 3,
    wlan_interface_state_disconnected = 4,
    wlan_interface_state_associating = 5,
    wlan_interface_state_discovering = 6,
    wlan_interface_state_authenticating = 7
} WLAN_INTERFACE_STATE;

typedef struct _WLAN_INTERFACE_INFO {
    GUID InterfaceGuid;
    WCHAR strInterfaceDescription[WLAN_MAX_NAME_LENGTH];
    WLAN_INTERFACE_STATE isState;
} WLAN_INTERFACE_INFO, *PWLAN_INTERFACE_INFO;
static_assert(sizeof(WLAN_INTERFACE_INFO) == 532);

typedef struct _WLAN_INTERFACE_INFO_LIST {
    DWORD dwNumberOfItems;
    DWORD dwIndex;
    WLAN_INTERFACE_INFO InterfaceInfo[1];
} WLAN_INTERFACE_INFO_LIST, *PWLAN_INTERFACE_INFO_LIST;
static_assert(sizeof(WLAN_INTERFACE_INFO_LIST) == 540);

typedef enum _WLAN_INTF_OPCODE {
    wlan_intf_opcode_autoconf_enabled = 1,
    wlan_intf_opcode_background_scan_enabled = 2,
    wlan_intf_opcode_media_streaming_mode = 3,
    wlan_intf_opcode_radio_state = 4,
    wlan_intf_opcode_bss_type = 5,
    wlan_intf_opcode_interface_state = 6,
    wlan_intf_opcode_current_connection = 7
} WLAN_INTF_OPCODE;

typedef enum _WLAN_OPCODE_VALUE_TYPE {
    wlan_opcode_value_type_query_only = 0,
    wlan_opcode_value_type_set_by_group_policy = 1,
    wlan_opcode_value_type_set_by_user = 2,
    wlan_opcode_value_type_invalid = 3
} WLAN_OPCODE_VALUE_TYPE, *PWLAN_OPCODE_VALUE_TYPE;

typedef enum _WLAN_CONNECTION_MODE {
    wlan_connection_mode_profile = 0,
    wlan_connection_mode_temporary_profile = 1,
    wlan_connection_mode_discovery_secure = 2,
    wlan_connection_mode_discovery_unsecure = 3,
    wlan_connection_mode_auto = 4,
    wlan_connection_mode_invalid = 5
} WLAN_CONNECTION_MODE;

typedef enum _DOT11_BSS_TYPE { dot11_BSS_type_infrastructure = 1, dot11_BSS_type_independent = 2, dot11_BSS_type_any = 3 } DOT11_BSS_TYPE;
typedef enum _DOT11_PHY_TYPE { dot11_phy_type_unknown = 0, dot11_phy_type_ht = 7 } DOT11_PHY_TYPE;
typedef enum _DOT11_AUTH_ALGORITHM { DOT11_AUTH_ALGO_80211_OPEN = 1, DOT11_AUTH_ALGO_RSNA_PSK = 7 } DOT11_AUTH_ALGORITHM;
typedef enum _DOT11_CIPHER_ALGORITHM { DOT11_CIPHER_ALGO_NONE = 0, DOT11_CIPHER_ALGO_CCMP = 4 } DOT11_CIPHER_ALGORITHM;
typedef UCHAR DOT11_MAC_ADDRESS[6];
typedef ULONG WLAN_SIGNAL_QUALITY;

// The network's name: uSSIDLength bytes, no terminator.
typedef struct _DOT11_SSID {
    ULONG uSSIDLength;
    UCHAR ucSSID[DOT11_SSID_MAX_LENGTH];
} DOT11_SSID, *PDOT11_SSID;
static_assert(sizeof(DOT11_SSID) == 36);

typedef struct _WLAN_ASSOCIATION_ATTRIBUTES {
    DOT11_SSID dot11Ssid;
    DOT11_BSS_TYPE dot11BssType;
    DOT11_MAC_ADDRESS dot11Bssid;
    DOT11_PHY_TYPE dot11PhyType;
    ULONG uDot11PhyIndex;
    WLAN_SIGNAL_QUALITY wlanSignalQuality;
    ULONG ulRxRate;
    ULONG ulTxRate;
} WLAN_ASSOCIATION_ATTRIBUTES;
static_assert(sizeof(WLAN_ASSOCIATION_ATTRIBUTES) == 68);

typedef struct _WLAN_SECURITY_ATTRIBUTES {
    BOOL bSecurityEnabled;
    BOOL bOneXEnabled;
    DOT11_AUTH_ALGORITHM dot11AuthAlgorithm;
    DOT11_CIPHER_ALGORITHM dot11CipherAlgorithm;
} WLAN_SECURITY_ATTRIBUTES;
static_assert(sizeof(WLAN_SECURITY_ATTRIBUTES) == 16);

typedef struct _WLAN_CONNECTION_ATTRIBUTES {
    WLAN_INTERFACE_STATE isState;
    WLAN_CONNECTION_MODE wlanConnectionMode;
    WCHAR strProfileName[WLAN_MAX_NAME_LENGTH];
    WLAN_ASSOCIATION_ATTRIBUTES wlanAssociationAttributes;
    WLAN_SECURITY_ATTRIBUTES wlanSecurityAttributes;
} WLAN_CONNECTION_ATTRIBUTES, *PWLAN_CONNECTION_ATTRIBUTES;
static_assert(sizeof(WLAN_CONNECTION_ATTRIBUTES) == 604);

// Client version 1 or 2 (anything else: ERROR_NOT_SUPPORTED); the negotiated
// version is the one asked for. Null outputs or a non-null reserved pointer:
// ERROR_INVALID_PARAMETER.
WLAN_API_LINKAGE DWORD WINAPI WlanOpenHandle(DWORD dwClientVersion, PVOID pReserved, PDWORD pdwNegotiatedVersion,
                                             PHANDLE phClientHandle);
// ERROR_INVALID_HANDLE for a handle not open.
WLAN_API_LINKAGE DWORD WINAPI WlanCloseHandle(HANDLE hClientHandle, PVOID pReserved);
// The machine's Wi-Fi interfaces in its settings' order (the list may be
// empty), with their state.
WLAN_API_LINKAGE DWORD WINAPI WlanEnumInterfaces(HANDLE hClientHandle, PVOID pReserved,
                                                 PWLAN_INTERFACE_INFO_LIST* ppInterfaceList);
// Only wlan_intf_opcode_current_connection (others: ERROR_NOT_SUPPORTED):
// a WLAN_CONNECTION_ATTRIBUTES with the profile and the SSID. An interface
// that is not connected, or whose settings make the query fail, answers
// ERROR_INVALID_STATE; an unknown interface ERROR_NOT_FOUND.
WLAN_API_LINKAGE DWORD WINAPI WlanQueryInterface(HANDLE hClientHandle, const GUID* pInterfaceGuid,
                                                 WLAN_INTF_OPCODE OpCode, PVOID pReserved, PDWORD pdwDataSize,
                                                 PVOID* ppData, PWLAN_OPCODE_VALUE_TYPE pWlanOpcodeValueType);
// The profile's XML (name and SSID) for the interface's profile name;
// ERROR_NOT_FOUND for another name or interface.
WLAN_API_LINKAGE DWORD WINAPI WlanGetProfile(HANDLE hClientHandle, const GUID* pInterfaceGuid,
                                             LPCWSTR strProfileName, PVOID pReserved, LPWSTR* pstrProfileXml,
                                             DWORD* pdwFlags, DWORD* pdwGrantedAccess);
WLAN_API_LINKAGE VOID WINAPI WlanFreeMemory(PVOID pMemory);
