/*
 * Keeps, for each host process, a file named by its process id in the machine folder's "modules"
 * folder, listing the Windows paths of the modules that process has loaded. PublishLoadedModules
 * writes the whole list to "<id>.new" and renames it over "<id>", so a reader sees the old list or
 * the new one, never half of one. LoadedModulesOf accepts a list only when its first line matches
 * the start time it is given. SweepLoadedModules deletes the lists whose id no longer names a
 * running process with that start.
 */
#include "machine/loadedmodules.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "machine/hostprocess.h"
#include "machine/unicode.h"

namespace w32 {

namespace {

constexpr const char* kModulesFolder = "modules";

}  // namespace

void PublishLoadedModules(const std::filesystem::path& machineFolder, const std::vector<std::u16string>& windowsPaths) {
    if (machineFolder.empty()) return;
    const std::filesystem::path folder = machineFolder / kModulesFolder;
    const std::filesystem::path file = folder / std::to_string(OwnProcessId());
    std::error_code ec;
    if (windowsPaths.empty()) {
        std::filesystem::remove(file, ec);
        return;
    }
    std::filesystem::create_directories(folder, ec);
    const std::filesystem::path temporary = folder / (std::to_string(OwnProcessId()) + ".new");
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << OwnProcessStart() << '\n';
        for (const std::u16string& path : windowsPaths) out << ToUtf8(path) << '\n';
        // If the write fails, the published list stays as it was.
        if (!out) return;
    }
    std::filesystem::rename(temporary, file, ec);
}

std::vector<std::u16string> LoadedModulesOf(const std::filesystem::path& machineFolder, DWORD id, uint64_t hostStart) {
    std::vector<std::u16string> paths;
    if (machineFolder.empty()) return paths;
    std::ifstream in(machineFolder / kModulesFolder / std::to_string(id), std::ios::binary);
    std::string line;
    // A missing file gives an empty result, and so does a list left by an earlier process with the
    // same id.
    if (!std::getline(in, line) || line != std::to_string(hostStart)) return paths;
    while (std::getline(in, line))
        if (!line.empty()) paths.push_back(FromUtf8(line));
    return paths;
}

void SweepLoadedModules(const std::filesystem::path& machineFolder) {
    if (machineFolder.empty()) return;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(machineFolder / kModulesFolder, ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // atol reads only the leading digits, so "42.new" counts as process 42. A name with no
        // digits counts as 0, and its file is removed.
        const pid_t id = pid_t(std::atol(name.c_str()));
        std::ifstream in(it->path(), std::ios::binary);
        std::string start;
        std::getline(in, start);
        in.close();
        const uint64_t running = id > 0 ? HostProcessStart(id) : 0;
        if (running == 0 || start != std::to_string(running)) {
            std::error_code removed;
            std::filesystem::remove(it->path(), removed);
        }
    }
}

}  // namespace w32
