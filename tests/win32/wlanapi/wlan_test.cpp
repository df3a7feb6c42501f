// The WLAN client over the machine's Wi-Fi settings: handles, the interface
// list, the current connection (opcode 7), profiles and the module's absence.
#include <gtest/gtest.h>
#include <windows.h>
#include <wlanapi.h>

#include <string>

#include "support/machine_fixture.h"

namespace {

// Each test starts with an open client handle and the three interface GUIDs, copied in the order
// the settings list them; tests pick an interface by indexing guids_.
class Wlan : public tam::test::MachineTest {
protected:
    w32::MachineSettings MakeSettings() const override {
        // The second field of each entry lines up with WLAN_INTERFACE_STATE: 1 is connected and 4
        // is disconnected, which is what the enumeration test checks for wlan0 and wlan1.
        w32::MachineSettings settings = MachineTest::MakeSettings();
        // A 32-byte SSID (no room for a terminator), a disconnected interface
        // and one whose query fails.
        settings.wifiInterfaces = {{"wlan0", 1, u"Office <5G>", std::string(32, 'S'), false},
                                   {"wlan1", 4, u"", "", false},
                                   {"wlan2", 1, u"Lab", "Lab", true}};
        return settings;
    }
    void SetUp() override {
        MachineTest::SetUp();
        DWORD version = 0;
        // If this fails, ASSERT ends SetUp and gtest skips the test body, and client_ stays null
        // so TearDown does not close it.
        ASSERT_EQ(WlanOpenHandle(2, nullptr, &version, &client_), DWORD(ERROR_SUCCESS));
        EXPECT_EQ(version, 2u);
        PWLAN_INTERFACE_INFO_LIST list = nullptr;
        ASSERT_EQ(WlanEnumInterfaces(client_, nullptr, &list), DWORD(ERROR_SUCCESS));
        // The enumeration test depends on three entries here, because the loop below copies
        // exactly three GUIDs.
        ASSERT_EQ(list->dwNumberOfItems, 3u);
        // The GUIDs are copied out because the list they live in is released on the next line.
        for (DWORD i = 0; i < 3; ++i) guids_[i] = list->InterfaceInfo[i].InterfaceGuid;
        WlanFreeMemory(list);
    }
    void TearDown() override {
        // client_ is null only when WlanOpenHandle failed in SetUp.
        if (client_) {
            EXPECT_EQ(WlanCloseHandle(client_, nullptr), DWORD(ERROR_SUCCESS));
        }
        MachineTest::TearDown();
    }
    HANDLE client_ = nullptr;
    GUID guids_[3]{};
};

TEST_F(Wlan, InterfacesInTheSettingsOrderWithTheirState) {
    PWLAN_INTERFACE_INFO_LIST list = nullptr;
    ASSERT_EQ(WlanEnumInterfaces(client_, nullptr, &list), DWORD(ERROR_SUCCESS));
    ASSERT_EQ(list->dwNumberOfItems, 3u);
    EXPECT_EQ(std::u16string(list->InterfaceInfo[0].strInterfaceDescription), u"wlan0");
    EXPECT_EQ(list->InterfaceInfo[0].isState, wlan_interface_state_connected);
    EXPECT_EQ(list->InterfaceInfo[1].isState, wlan_interface_state_disconnected);
    // Queries select an interface by GUID, so two interfaces must not share one.
    EXPECT_FALSE(IsEqualGUID(list->InterfaceInfo[0].InterfaceGuid, list->InterfaceInfo[1].InterfaceGuid));
    WlanFreeMemory(list);
}

TEST_F(Wlan, CurrentConnectionGivesProfileAndSsidWithItsLength) {
    DWORD size = 0;
    PVOID data = nullptr;
    WLAN_OPCODE_VALUE_TYPE type = wlan_opcode_value_type_invalid;
    ASSERT_EQ(WlanQueryInterface(client_, &guids_[0], wlan_intf_opcode_current_connection, nullptr, &size, &data, &type),
              DWORD(ERROR_SUCCESS));
    // The result is one block sized to the attributes struct, which the caller frees with
    // WlanFreeMemory.
    ASSERT_EQ(size, sizeof(WLAN_CONNECTION_ATTRIBUTES));
    auto* connection = static_cast<PWLAN_CONNECTION_ATTRIBUTES>(data);
    EXPECT_EQ(connection->isState, wlan_interface_state_connected);
    // The profile name comes from the third settings field, not from the interface name "wlan0".
    EXPECT_EQ(std::u16string(connection->strProfileName), u"Office <5G>");
    const DOT11_SSID& ssid = connection->wlanAssociationAttributes.dot11Ssid;
    // A 32-byte SSID fills ucSSID with no terminator, so the comparison below takes uSSIDLength
    // bytes instead of reading up to a NUL.
    ASSERT_EQ(ssid.uSSIDLength, 32u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(ssid.ucSSID), ssid.uSSIDLength), std::string(32, 'S'));
    EXPECT_EQ(type, wlan_opcode_value_type_query_only);
    WlanFreeMemory(data);
}

TEST_F(Wlan, QueryErrors) {
    struct Case {
        const char* name;
        const GUID* guid;
        WLAN_INTF_OPCODE opcode;
        DWORD error;
    };
    // A GUID expected to match none of the enumerated interfaces.
    const GUID unknown{0x12345678, 0, 0, {0, 0, 0, 0, 0, 0, 0, 9}};
    const Case cases[] = {
        {"disconnected", &guids_[1], wlan_intf_opcode_current_connection, ERROR_INVALID_STATE},
        {"failing query", &guids_[2], wlan_intf_opcode_current_connection, ERROR_INVALID_STATE},
        {"unknown interface", &unknown, wlan_intf_opcode_current_connection, ERROR_NOT_FOUND},
        {"other opcode", &guids_[0], wlan_intf_opcode_radio_state, ERROR_NOT_SUPPORTED},
        {"no interface", nullptr, wlan_intf_opcode_current_connection, ERROR_INVALID_PARAMETER},
    };
    for (const auto& c : cases) {
        DWORD size = 0;
        PVOID data = nullptr;
        // The type pointer is null here, so every failure path must accept it; the case name
        // labels which row failed.
        EXPECT_EQ(WlanQueryInterface(client_, c.guid, c.opcode, nullptr, &size, &data, nullptr), c.error) << c.name;
        // A failing query leaves the output pointer as it was, null.
        EXPECT_EQ(data, nullptr) << c.name;
    }
}

TEST_F(Wlan, ProfileXmlNamesProfileAndSsid) {
    LPWSTR xml = nullptr;
    // flags starts non-zero, so the check below shows that the call writes 0 rather than leaving
    // it unchanged.
    DWORD flags = 7;
    // wlan2's connection query is set to fail, yet its profile still loads.
    ASSERT_EQ(WlanGetProfile(client_, &guids_[2], u"Lab", nullptr, &xml, &flags, nullptr), DWORD(ERROR_SUCCESS));
    const std::u16string text(xml);
    EXPECT_NE(text.find(u"<name>Lab</name>"), std::u16string::npos);
    // The SSID is written as the hex of its bytes: "Lab" is 4C 61 62.
    EXPECT_NE(text.find(u"<hex>4C6162</hex>"), std::u16string::npos);
    EXPECT_EQ(flags, 0u);
    WlanFreeMemory(xml);
    ASSERT_EQ(WlanGetProfile(client_, &guids_[0], u"Office <5G>", nullptr, &xml, nullptr, nullptr), DWORD(ERROR_SUCCESS));
    // The profile name is XML-escaped: "<" and ">" become "&lt;" and "&gt;".
    EXPECT_NE(std::u16string(xml).find(u"<name>Office &lt;5G&gt;</name>"), std::u16string::npos);
    WlanFreeMemory(xml);
    // xml is cleared so the check at the end shows that the failing calls leave it null.
    xml = nullptr;
    // Profiles belong to one interface: "Lab" is wlan2's, so asking wlan0 for it gives
    // ERROR_NOT_FOUND.
    EXPECT_EQ(WlanGetProfile(client_, &guids_[0], u"Lab", nullptr, &xml, nullptr, nullptr), DWORD(ERROR_NOT_FOUND));
    // wlan1 is configured with an empty profile name, and asking for "" still finds no profile.
    EXPECT_EQ(WlanGetProfile(client_, &guids_[1], u"", nullptr, &xml, nullptr, nullptr), DWORD(ERROR_NOT_FOUND));
    EXPECT_EQ(xml, nullptr);
}

TEST_F(Wlan, HandlesAndVersions) {
    DWORD version = 0;
    HANDLE other = nullptr;
    // Only client versions 1 and 2 are accepted here; 3 gives ERROR_NOT_SUPPORTED.
    EXPECT_EQ(WlanOpenHandle(3, nullptr, &version, &other), DWORD(ERROR_NOT_SUPPORTED));
    // The negotiated-version pointer is required.
    EXPECT_EQ(WlanOpenHandle(2, nullptr, nullptr, &other), DWORD(ERROR_INVALID_PARAMETER));
    ASSERT_EQ(WlanOpenHandle(1, nullptr, &version, &other), DWORD(ERROR_SUCCESS));
    EXPECT_EQ(version, 1u);
    // A second open gives a new handle, separate from the fixture's client_.
    EXPECT_NE(other, client_);
    EXPECT_EQ(WlanCloseHandle(other, nullptr), DWORD(ERROR_SUCCESS));
    // A handle that is closed twice is rejected the second time.
    EXPECT_EQ(WlanCloseHandle(other, nullptr), DWORD(ERROR_INVALID_HANDLE));
    PWLAN_INTERFACE_INFO_LIST list = nullptr;
    EXPECT_EQ(WlanEnumInterfaces(other, nullptr, &list), DWORD(ERROR_INVALID_HANDLE));
    EXPECT_EQ(list, nullptr);
}

TEST_F(Wlan, NoInterfacesByDefault) {
    // The change comes after SetUp opened the handle, so enumeration reads the current settings
    // rather than a copy taken at open.
    machine().MutableSettings().wifiInterfaces.clear();
    PWLAN_INTERFACE_INFO_LIST list = nullptr;
    ASSERT_EQ(WlanEnumInterfaces(client_, nullptr, &list), DWORD(ERROR_SUCCESS));
    EXPECT_EQ(list->dwNumberOfItems, 0u);
    // Even an empty list is allocated and must be freed.
    WlanFreeMemory(list);
}

TEST_F(Wlan, LoadsByNameUnlessTheMachineLacksIt) {
    HMODULE module = LoadLibraryW(u"wlanapi.dll");
    ASSERT_NE(module, nullptr) << GetLastError();
    // The export returned by name is the same function the test calls directly.
    EXPECT_EQ(GetProcAddress(module, "WlanQueryInterface"), reinterpret_cast<FARPROC>(&WlanQueryInterface));
    EXPECT_TRUE(FreeLibrary(module));
    machine().MutableSettings().wlanModulePresent = false;
    // Last-error is reset so the check below sees only what the failed load sets.
    SetLastError(0);
    EXPECT_EQ(LoadLibraryW(u"wlanapi.dll"), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_MOD_NOT_FOUND));
}

}  // namespace
