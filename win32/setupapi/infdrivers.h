// What a driver package's INF offers this machine: its setup class and
// provider, its date and version, the drivers its model sections list for
// this machine's architecture (device description, install section,
// hardware and compatible identifiers), the files the package carries and,
// for a printer driver, the files and settings of one model.
//
// Model sections are chosen as Windows chooses them: the [Manufacturer]
// line names a models section and its target decorations; on a 64-bit
// machine only decorations for NTamd64 (or NT without an architecture)
// count, the one with the highest version not above the system's wins, and
// an undecorated models section is used only on a 32-bit machine. An install
// section is taken with the most specific of its own decorations that exists
// (section.NTamd64, then section.NT, then the section itself).
#pragma once
#include <windows.h>
#include <guiddef.h>

#include <string>
#include <vector>

#include "setupapi/inffile.h"

namespace w32::setup {

struct InfDriver {
    std::u16string description;
    std::u16string manufacturer;
    std::u16string installSection;  // as the model line names it
    std::u16string decoratedSection;  // the section that is used
    std::vector<std::u16string> ids;  // the hardware identifier, then the compatible ones
};

struct InfPackage {
    GUID classGuid{};
    std::u16string className;
    std::u16string provider;
    std::u16string driverDate;     // "m-d-yyyy", as driver keys write it
    std::u16string driverVersion;  // "a.b.c.d"
    ULONGLONG rank = 0;            // date and version, to compare packages: larger is newer
    std::vector<InfDriver> drivers;
};

// The rank of a driver's date ("m-d-yyyy") and version ("a.b.c.d"), as
// driver keys write them: larger is newer; 0 for a date that is none.
ULONGLONG DriverRank(std::u16string_view date, std::u16string_view version);

// The service an install section associates with the device (the
// AddService line of its .Services section with SPSVCINST_ASSOCSERVICE);
// empty for none.
std::u16string InstallService(const InfFile& inf, const InfDriver& driver);

// ERROR_WRONG_INF_STYLE when the INF has no [Version] section with the
// signature of a Windows NT INF ("$Windows NT$" or "$Chicago$").
DWORD ReadInfPackage(const InfFile& inf, InfPackage& package);

// The files a package carries: paths relative to the INF's folder, from
// [SourceDisksFiles] (and its architecture decoration) with the folders that
// [SourceDisksNames] and the file's own entry give.
std::vector<std::u16string> PackageFiles(const InfFile& inf);

// The printer driver of one model of a printer INF: the files of its install
// section's CopyFiles (each by its name in the package) and the values of
// its DriverFile, DataFile, ConfigFile, HelpFile, LanguageMonitor and
// DefaultDataType entries (looked up in the install section, then in the
// section its DataSection entry names). ERROR_UNKNOWN_PRINTER_DRIVER when no
// model of that name exists.
struct InfPrinterDriver {
    InfDriver model;
    std::vector<std::u16string> files;  // file names, each once, in their order
    std::u16string driverFile, dataFile, configFile, helpFile;
    std::u16string monitorName, monitorFile;
    std::u16string defaultDataType;
};
DWORD ReadPrinterDriver(const InfFile& inf, const InfPackage& package, std::u16string_view modelName,
                        InfPrinterDriver& driver);

}  // namespace w32::setup
