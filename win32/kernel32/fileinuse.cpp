/*
 * Decides whether a file is in use as running code by comparing host device and inode, so any name
 * or path of the same file matches. Modules loaded in this process are checked through the
 * loader's table, under the loader lock. Then, only when the machine has a drive, each running
 * process record's image is checked, along with the recorded loaded modules of the other
 * processes. Windows paths are resolved on the drive, with relative ones taken against C:.
 */
#include "kernel32/fileinuse.h"

#include <sys/stat.h>

#include <mutex>

#include "kernel32/loader.h"
#include "machine/hostprocess.h"
#include "machine/loadedmodules.h"
#include "machine/machine.h"
#include "machine/paths.h"
#include "machine/processes.h"

namespace w32::files {

namespace {

bool SameFile(const std::filesystem::path& host, const FileKey& key) {
    struct stat st;
    // An empty path or a failed stat never matches.
    return !host.empty() && stat(host.c_str(), &st) == 0 && st.st_dev == key.device && st.st_ino == key.inode;
}

bool SameFile(const Machine& machine, const std::u16string& windowsPath, const FileKey& key) {
    if (windowsPath.empty()) return false;
    const ResolvedPath resolved = ResolveOnDrive(machine.DriveRoot(), NormalizeWindowsPath(windowsPath, u"C:\\"));
    return resolved.exists && SameFile(resolved.host, key);
}

}  // namespace

DWORD CheckFileNotRunning(const FileKey& key) {
    Machine& machine = Machine::Current();
    {
        std::lock_guard lock(LoaderLock());
        for (HMODULE handle : LoadedModules()) {
            Module* module = FindModule(handle);
            // Program and System modules are skipped here. A running program's image is caught
            // through the process records below.
            if (!module || module->kind == ModuleKind::Program || module->kind == ModuleKind::System) continue;
            if (SameFile(module->hostPath, key) || (machine.HasDrive() && SameFile(machine, module->windowsPath, key)))
                return ERROR_ACCESS_DENIED;
        }
    }
    if (!machine.HasDrive()) return ERROR_SUCCESS;
    for (DWORD id : RunningProcessIds(machine.Folder())) {
        const auto record = ProcessRecordFile::Open(machine.Folder(), id);
        if (!record || !record->Runs()) continue;
        if (SameFile(machine, record->Record().image, key)) return ERROR_ACCESS_DENIED;
        if (pid_t(id) == OwnProcessId()) continue;  // its modules are the loader's, above
        for (const std::u16string& module : LoadedModulesOf(machine.Folder(), id, record->Record().hostStart))
            if (SameFile(machine, module, key)) return ERROR_ACCESS_DENIED;
    }
    return ERROR_SUCCESS;
}

}  // namespace w32::files
