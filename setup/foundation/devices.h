// The plug-and-play side of the driver package: matching a device against
// the supported USB identifiers of the setup description, marking printer
// devices for reinstallation, removing the package's printer, scanner and
// flagged devices, and checking that the package's INF files are in the
// install source folder.
//
// Every device set is asked for with DIGCF_ALLCLASSES, so it holds the
// devices of every setup class the enumerator knows, present or not. A text
// of the description that names devices must name one kind of device: an
// enumerator, a backslash and a device part ("USBPRINT\KORVANT42_SERIES"),
// which for the USB enumerator begins with a vendor and a product
// ("USB\VID_2F1A&PID_0042"). Any other text (empty, an enumerator alone, a
// vendor alone, wildcards) matches no device, so that no description can
// widen a removal to the other devices of the machine.
#pragma once
#include <windows.h>

#include <cstddef>

// When a supported-device entry (USB/USB_Info, in document order) is a
// prefix of the identifier (without regard to case; the entry cut after
// its product), its ID goes into `name` and the answer is true. An
// identifier of one interface of a composite device ("...&MI_01") matches
// only an entry that is a prefix of it as a whole.
bool CheckPrinterHardwareId(LPCWSTR identifier, LPWSTR name, size_t capacity);
template <size_t N>
bool CheckPrinterHardwareId(LPCWSTR identifier, WCHAR (&name)[N]) {
    return CheckPrinterHardwareId(identifier, name, N);
}

// Sets (flag non-zero) or clears CONFIGFLAG_REINSTALL on the package's
// devices of the enumerator: those a DEVICEFLAG/Flag or Hardware/
// Hardware_Info entry of the description names (IsDeviceOfEntry); other
// makers' devices below the same enumerator are not touched. True when each
// was updated, also when there is none; false at the first failure, or when
// the enumerator is empty or names none.
BOOL SetPrinterDeviceConfigFlags(LPCWSTR enumerator, BYTE flag);
// Sets CONFIGFLAG_REINSTALL on the package's devices of the enumerator, as
// above; true when at least one was updated and none failed.
BOOL MarkPrinterDevicesForReinstall(LPCWSTR enumerator);

// Uninstalls (with the devices they enumerated) the devices whose instance
// identifiers CheckPrinterHardwareId matches. A device that cannot be
// uninstalled is logged and the others still go. 1 after the walk; 0 when
// newdev.dll or its DiUninstallDevice cannot be had (the first with the
// message "LoadLibrary fail") or the devices cannot be listed.
int UninstallDevicesByInstanceId();
// Removes the devices of the USB enumerator that a ScannerHID/ScannerInfo
// entry names (IsDeviceOfEntry). 0 after the walk, 2 when the devices
// cannot be listed.
int RemoveScannerDevices();
// Removes the devices of the USBPRINT enumerator that a DEVICEFLAG/Flag
// entry names (IsDeviceOfEntry): every entry for an empty model key, else
// the model's. 0 after the walk, 2 when the model has no flag identifier or the
// devices cannot be listed.
int DeleteFlaggedDevices(LPCWSTR modelKey);

// Non-zero when the printer package's INF (INF/Infinpackage "PRINTER") is a
// file in the install source folder; 0 also when the description names none.
int IsInfPackagePresent();
// Non-zero when the model's scanner INF (SCINF/InfPath) is a file in the
// install source folder; 0 when the model has none.
int IsScannerInfPresent(LPCWSTR modelKey);

namespace foundation {

// Whether a description's text names one kind of device (see above).
bool IsDeviceIdPrefix(LPCWSTR text);

// Whether the device of `identifier` is one that the entry (a text that
// passes IsDeviceIdPrefix) names, without regard to case: the identifier
// begins with the entry, and the entry ends where a part of the identifier
// ends. Beyond the entry its part may go on only with what Windows adds to
// the same device: "&..." below USB (an interface, "&MI_01"), and the
// four-digit checksum that follows a printer's name below the printer
// enumerators ("USBPRINT\KORVANT42_SERIES" names
// "USBPRINT\KorvanT42_Series8C1E\..." but not the
// "USBPRINT\KorvanT42_Series_Pro5A3B\..." of another model).
bool IsDeviceOfEntry(LPCWSTR identifier, LPCWSTR entry);

}  // namespace foundation
