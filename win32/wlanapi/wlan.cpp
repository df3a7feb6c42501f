// The WLAN client over the machine's Wi-Fi settings: each interface the
// settings list is one WLAN interface, its GUID made from its place in the
// list, its connection and profile those the settings give.
#include <windows.h>
#include <wlanapi.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "machine/machine.h"
#include "machine/unicode.h"

namespace {

std::mutex& HandlesLock() {
    static std::mutex lock;
    return lock;
}

std::set<HANDLE>& OpenHandles() {
    static std::set<HANDLE> handles;
    return handles;
}

bool IsOpen(HANDLE handle) {
    std::lock_guard<std::mutex> guard(HandlesLock());
    return OpenHandles().count(handle) != 0;
}

// {57494649-0000-0000-0000-00000000000n}: n the interface's place, from 1.
GUID GuidOf(size_t place) {
    GUID guid{};
    guid.Data1 = 0x57494649;
    guid.Data4[7] = BYTE(place + 1);
    return guid;
}

const std::vector<w32::WifiInterface>& Interfaces() { return w32::Machine::Current().Settings().wifiInterfaces; }

const w32::WifiInterface* FindInterface(const GUID* guid) {
    const auto& list = Interfaces();
    for (size_t i = 0; i < list.size(); ++i)
        if (IsEqualGUID(GuidOf(i), *guid)) return &list[i];
    return nullptr;
}

void CopyName(WCHAR* field, const std::u16string& text) {
    const size_t count = std::min<size_t>(text.size(), WLAN_MAX_NAME_LENGTH - 1);
    std::memcpy(field, text.data(), count * sizeof(WCHAR));
    field[count] = 0;
}

std::u16string Escaped(const std::u16string& text) {
    std::u16string out;
    for (char16_t c : text) {
        switch (c) {
            case u'&': out += u"&amp;"; break;
            case u'<': out += u"&lt;"; break;
            case u'>': out += u"&gt;"; break;
            case u'"': out += u"&quot;"; break;
            default: out += c;
        }
    }
    return out;
}

std::u16string ProfileXml(const w32::WifiInterface& item) {
    static const char digits[] = "0123456789ABCDEF";
    std::u16string hex, name;
    for (unsigned char c : item.ssid) {
        hex += char16_t(digits[c >> 4]);
        hex += char16_t(digits[c & 15]);
        name += char16_t(c);
    }
    return u"<?xml version=\"1.0\"?>\r\n"
           u"<WLANProfile xmlns=\"http://www.microsoft.com/networking/WLAN/profile/v1\">\r\n"
           u"\t<name>" + Escaped(item.profile) + u"</name>\r\n"
           u"\t<SSIDConfig>\r\n\t\t<SSID>\r\n\t\t\t<hex>" + hex + u"</hex>\r\n\t\t\t<name>" + Escaped(name) +
           u"</name>\r\n\t\t</SSID>\r\n\t</SSIDConfig>\r\n"
           u"\t<connectionType>ESS</connectionType>\r\n\t<connectionMode>auto</connectionMode>\r\n"
           u"</WLANProfile>\r\n";
}

}  // namespace

DWORD WINAPI WlanOpenHandle(DWORD dwClientVersion, PVOID pReserved, PDWORD pdwNegotiatedVersion,
                            PHANDLE phClientHandle) {
    if (pReserved || !pdwNegotiatedVersion || !phClientHandle) return ERROR_INVALID_PARAMETER;
    if (dwClientVersion != 1 && dwClientVersion != 2) return ERROR_NOT_SUPPORTED;
    static uintptr_t next = 0x5710;
    std::lock_guard<std::mutex> guard(HandlesLock());
    next += 4;
    HANDLE handle = reinterpret_cast<HANDLE>(next);
    OpenHandles().insert(handle);
    *pdwNegotiatedVersion = dwClientVersion;
    *phClientHandle = handle;
    return ERROR_SUCCESS;
}

DWORD WINAPI WlanCloseHandle(HANDLE hClientHandle, PVOID pReserved) {
    if (pReserved) return ERROR_INVALID_PARAMETER;
    std::lock_guard<std::mutex> guard(HandlesLock());
    return OpenHandles().erase(hClientHandle) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

DWORD WINAPI WlanEnumInterfaces(HANDLE hClientHandle, PVOID pReserved, PWLAN_INTERFACE_INFO_LIST* ppInterfaceList) {
    if (pReserved || !ppInterfaceList) return ERROR_INVALID_PARAMETER;
    if (!IsOpen(hClientHandle)) return ERROR_INVALID_HANDLE;
    const auto& list = Interfaces();
    const size_t size = offsetof(WLAN_INTERFACE_INFO_LIST, InterfaceInfo) +
                        sizeof(WLAN_INTERFACE_INFO) * std::max<size_t>(list.size(), 1);
    auto* result = static_cast<PWLAN_INTERFACE_INFO_LIST>(std::calloc(1, size));
    if (!result) return ERROR_NOT_ENOUGH_MEMORY;
    result->dwNumberOfItems = DWORD(list.size());
    for (size_t i = 0; i < list.size(); ++i) {
        WLAN_INTERFACE_INFO& info = result->InterfaceInfo[i];
        info.InterfaceGuid = GuidOf(i);
        CopyName(info.strInterfaceDescription, w32::FromUtf8(list[i].adapter));
        info.isState = WLAN_INTERFACE_STATE(list[i].state);
    }
    *ppInterfaceList = result;
    return ERROR_SUCCESS;
}

DWORD WINAPI WlanQueryInterface(HANDLE hClientHandle, const GUID* pInterfaceGuid, WLAN_INTF_OPCODE OpCode,
                                PVOID pReserved, PDWORD pdwDataSize, PVOID* ppData,
                                PWLAN_OPCODE_VALUE_TYPE pWlanOpcodeValueType) {
    if (pReserved || !pInterfaceGuid || !pdwDataSize || !ppData) return ERROR_INVALID_PARAMETER;
    if (!IsOpen(hClientHandle)) return ERROR_INVALID_HANDLE;
    const w32::WifiInterface* item = FindInterface(pInterfaceGuid);
    if (!item) return ERROR_NOT_FOUND;
    if (OpCode != wlan_intf_opcode_current_connection) return ERROR_NOT_SUPPORTED;
    if (item->state != wlan_interface_state_connected || item->queryFails) return ERROR_INVALID_STATE;
    auto* result = static_cast<PWLAN_CONNECTION_ATTRIBUTES>(std::calloc(1, sizeof(WLAN_CONNECTION_ATTRIBUTES)));
    if (!result) return ERROR_NOT_ENOUGH_MEMORY;
    result->isState = wlan_interface_state_connected;
    result->wlanConnectionMode = wlan_connection_mode_profile;
    CopyName(result->strProfileName, item->profile);
    auto& association = result->wlanAssociationAttributes;
    association.dot11Ssid.uSSIDLength = ULONG(std::min<size_t>(item->ssid.size(), DOT11_SSID_MAX_LENGTH));
    std::memcpy(association.dot11Ssid.ucSSID, item->ssid.data(), association.dot11Ssid.uSSIDLength);
    association.dot11BssType = dot11_BSS_type_infrastructure;
    association.dot11PhyType = dot11_phy_type_ht;
    association.wlanSignalQuality = 80;
    association.ulRxRate = association.ulTxRate = 144000;
    result->wlanSecurityAttributes = {TRUE, FALSE, DOT11_AUTH_ALGO_RSNA_PSK, DOT11_CIPHER_ALGO_CCMP};
    *pdwDataSize = sizeof(WLAN_CONNECTION_ATTRIBUTES);
    *ppData = result;
    if (pWlanOpcodeValueType) *pWlanOpcodeValueType = wlan_opcode_value_type_query_only;
    return ERROR_SUCCESS;
}

DWORD WINAPI WlanGetProfile(HANDLE hClientHandle, const GUID* pInterfaceGuid, LPCWSTR strProfileName,
                            PVOID pReserved, LPWSTR* pstrProfileXml, DWORD* pdwFlags, DWORD* pdwGrantedAccess) {
    if (pReserved || !pInterfaceGuid || !strProfileName || !pstrProfileXml) return ERROR_INVALID_PARAMETER;
    if (!IsOpen(hClientHandle)) return ERROR_INVALID_HANDLE;
    const w32::WifiInterface* item = FindInterface(pInterfaceGuid);
    if (!item || item->profile.empty() || item->profile != strProfileName) return ERROR_NOT_FOUND;
    const std::u16string xml = ProfileXml(*item);
    auto* text = static_cast<WCHAR*>(std::calloc(xml.size() + 1, sizeof(WCHAR)));
    if (!text) return ERROR_NOT_ENOUGH_MEMORY;
    std::memcpy(text, xml.data(), xml.size() * sizeof(WCHAR));
    *pstrProfileXml = text;
    if (pdwFlags) *pdwFlags = 0;
    if (pdwGrantedAccess) *pdwGrantedAccess = 0x00020001 | 0x00000002;  // read, execute
    return ERROR_SUCCESS;
}

VOID WINAPI WlanFreeMemory(PVOID pMemory) { std::free(pMemory); }
