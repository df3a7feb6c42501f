// Requests to a USB printer that the device settings page makes: reading
// and changing the printer's sleep, silent and automatic shut-down settings
// through PJL/ACL requests on the printer's device file, and asking
// whether it can take a request now through the USB printing driver's
// vendor status.
//
// Every read ends within the device's read time-out, so a printer that
// does not answer never holds the sheet. A request whose writes fail or
// fall short ends with 0 at once: the printer did not get it.
#pragma once
#include <windows.h>

struct DeviceSettingQueryRow {
    const char* key;
    const char* query;
    int defaultValue;  // stands when the printer does not answer
};

// The settings the page reads, in the order of the values array.
extern const DeviceSettingQueryRow DeviceSettingQuery[5];

// ACL request codes.
inline constexpr WORD kAclSetText = 0xFF20;
inline constexpr WORD kAclQueryText = 0xFF21;
inline constexpr WORD kAclSetSleepTime = 0xFF82;
inline constexpr WORD kAclQuerySleepTime = 0xFF83;
inline constexpr WORD kAclSetSilent = 0xFF86;

// Reads the five settings of DeviceSettingQuery into `values` (filled with
// the defaults by the caller). 1 when the printer answered the query with
// success. Each "=" of the reply moves to the next element, at most five;
// a value (up to the next CR, or the end of the text) of 1 to 7 characters
// is converted into its element, an empty or longer one leaves it.
int AclQueryDeviceSettings(HANDLE printer, int values[5]);
// With `set`, sends "name=value" of *value; without it, queries `name` and
// converts the reply text into *value (when any text came). 1 on success.
int AclSendText(HANDLE printer, int* value, BOOL set, WORD command, const char* name);
// A header-only request: with `set` the low 16 bits of *value go in it;
// without it, a successful reply's value goes into *value. 1 on success.
int AclSendCommand(HANDLE printer, int* value, BOOL set, WORD command);
// 1 when the printer of the device page `page` is ready for a request, 0
// when it is busy, -1 when it cannot be reached or does not answer.
int QueryPrinterStatus(HWND page);

// The reply text parse of AclQueryDeviceSettings.
void ParseDeviceSettings(const char* text, int values[5]);
