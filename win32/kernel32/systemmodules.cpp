// The layer's own modules: what LoadLibraryW and GetModuleHandleW find by
// bare name (or by its path in the system folder) without any file on the
// machine's drive, as Windows finds its known system DLLs.
//
// Each Windows module name stands for the one shared library of the layer
// that exports its functions, so the table lists exactly the modules this
// tree builds. A name that is not listed is no system module: the loader
// searches the machine's folders for it as for any other module, and without
// a file there the load fails with ERROR_MOD_NOT_FOUND; it never falls back
// to another module's library. A listed library missing from the build
// folder fails the same way. Add a module here when its library is built.
#include "kernel32/loader.h"

#include "machine/machine.h"
#include "machine/paths.h"

namespace w32 {

namespace {

const SystemModuleEntry kSystemModules[] = {
    {u"kernel32.dll", "libw32kernel32.so"},
    {u"msvcrt.dll", "libw32msvcrt.so"},
    {u"advapi32.dll", "libw32advapi32.so"},
    {u"user32.dll", "libw32user32.so"},
    {u"gdi32.dll", "libw32gdi32.so"},
    {u"shell32.dll", "libw32shell32.so"},
    {u"shlwapi.dll", "libw32shlwapi.so"},
    {u"winspool.drv", "libw32winspool.so"},
    {u"spoolss.dll", "libw32spoolss.so"},
    {u"hhctrl.ocx", "libw32hhctrl.so"},
    {u"comctl32.dll", "libw32comctl32.so"},
    {u"compstui.dll", "libw32compstui.so"},
    {u"ole32.dll", "libw32ole32.so"},
    {u"oleaut32.dll", "libw32oleaut32.so"},
    {u"gdiplus.dll", "libw32gdiplus.so"},
    {u"comdlg32.dll", "libw32comdlg32.so"},
    {u"setupapi.dll", "libw32setupapi.so"},
    {u"newdev.dll", "libw32newdev.so"},
    {u"cfgmgr32.dll", "libw32cfgmgr32.so"},
    {u"psapi.dll", "libw32psapi.so"},
    {u"printui.dll", "libw32printui.so"},
    {u"ws2_32.dll", "libw32ws2_32.so"},
    {u"iphlpapi.dll", "libw32iphlpapi.so"},
    {u"sensapi.dll", "libw32sensapi.so"},
    {u"wlanapi.dll", "libw32wlanapi.so"},
};

// A machine can lack a module that not every Windows installs: the WLAN
// client is missing where the wireless service was never added.
bool PresentOnMachine(const SystemModuleEntry& entry) {
    if (NamesEqual(entry.name, u"wlanapi.dll")) return Machine::Current().Settings().wlanModulePresent;
    return true;
}

}  // namespace

const SystemModuleEntry* FindSystemModule(std::u16string_view fileName) {
    for (const auto& entry : kSystemModules)
        if (NamesEqual(entry.name, fileName)) return PresentOnMachine(entry) ? &entry : nullptr;
    return nullptr;
}

const SystemModuleEntry* FindSystemModuleByLibrary(std::string_view libraryFile) {
    for (const auto& entry : kSystemModules)
        if (libraryFile == entry.library) return &entry;
    return nullptr;
}

}  // namespace w32
