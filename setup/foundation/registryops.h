// The registry entries that installation writes and uninstallation removes:
// the product's software key, the uninstall entry, the driver package
// version of the current user, the product's data folder in every user
// profile, and the class keys of the printer and scanner device classes.
// Keys are under HKEY_LOCAL_MACHINE unless said otherwise. Results: 0
// success, 3 failure or refusal.
//
// A name that becomes a key below a shared key (a driver name below
// "Software", a display name below the Uninstall key, a key name below the
// maker's key) must be one key name: an empty one, or one holding a
// backslash, is refused, so that no text of the description or the wizard
// can make a step write into or delete a key it does not own.
#pragma once
#include <windows.h>
#include <afx.h>

// HKLM "Software\<driver name>" with Language, Suffix, IP, "IP TIME", the
// Printer, Scanner and Scantool sub-keys and values (the Program Files
// folder), Type (KEYTYPE/Typename of the driver name) and StatusMonitor
// (the user's application data + "\Korvan"); on 64-bit Windows also
// "SOFTWARE\Wow6432Node\<driver name>". Stops with 3 at the first failure
// (values written before stay), also when the key cannot be created.
int WriteProductRegistryInfo(LPCWSTR driverName, LPCWSTR language, LPCWSTR suffix, LPCWSTR ipText,
                             LPCWSTR ipTimeText);
// The uninstall entry "...\CurrentVersion\Uninstall\<display name>":
// DisplayName, DisplayIcon, URLInfoAbout, DisplayVersion, Publisher and
// UninstallString (the installed uninstall program in quotation marks).
// 3 at the first failure; when the uninstall program is not in the install
// source folder the entry is written without UninstallString and the
// answer is 3. The language is not read.
int RegisterUninstallEntry(LPCWSTR displayName, LPCWSTR language);
// HKCU "Software\Vembrick\<key name>" "CurrentVersion" = DrvPackageVer; 3
// when the description has no version or a step fails.
int WriteDriverPackageVersion(LPCWSTR keyName);
// Deletes HKCU "Software\Vembrick\<key name>" (a key without sub-keys); 0
// when "Software\Vembrick" opened, whatever the deletion gave, else 3.
int DeleteDriverPackageVersion(LPCWSTR keyName);

// Deletes the product's data folder (the application-data folder followed
// by the CreateFolder/Folder/Dir levels) in every user profile of
// ProfileList except the service profiles S-1-5-18, -19 and -20, then its
// empty parents up to the application-data folder. Each profile's folder is
// its ProfileImagePath, taken only when that is a folder directly in the
// profiles folder (ProfilesDirectory). Nothing happens when the
// description's levels are missing or are not the product's folder levels.
void DeleteUserProfileData();

// Deletes the sub-keys of the Printer device class whose DriverDesc equals
// a MODEL/Model_Info text (a sub-key with sub-keys of its own stays). 3 when
// the class key cannot be opened, else 0.
int DeletePrinterClassKeys();
// Deletes, with their sub-keys, the sub-keys of the class key (a path under
// HKLM) whose DriverDesc is the scanner description SCANNERMENT/Element of
// the model key.
void DeleteScannerClassKeys(const CString& classKeyPath, LPCWSTR modelKey);
// Deletes the key (a path under HKLM) with its sub-keys when its DriverDesc
// equals the description, which must not be empty.
void DeleteKeyIfDriverDesc(const CString& keyPath, const CString& description);

// Deletes a key with all its sub-keys; true when the key is gone (also when
// it did not exist). An empty path is refused (false).
bool DeleteRegistryTreeEx(HKEY root, LPCWSTR keyPath);
// Deletes every sub-key of the key (a path under HKLM), keeping the key. A
// sub-key that cannot be deleted is given up, the others still go.
void DeleteRegistryTree(HKEY unused, LPCWSTR keyPath);

// Deletes the product's key below a base key ("SOFTWARE\Wow6432Node"): the
// second Dir level below base + first Dir level, or the first level's key
// when that is left unopenable. With fewer than two Dir levels, or levels
// that are not single names, nothing is deleted and the answer is 3.
int DeleteProductRegistryKeys(LPCWSTR baseKeyPath);
