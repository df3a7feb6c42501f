// Everything a machine holds, to compare before and after a destructive
// step: every file (with its contents), folder and link of the drive, and
// every registry key and value. A guard test seeds a machine with foreign
// things, takes a snapshot, runs the step and checks that nothing outside
// what the step may remove has gone or changed.
#pragma once
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "machine/machine.h"
#include "machine/unicode.h"

namespace tam::test {

using MachineSnapshot = std::map<std::string, std::string>;  // what -> its state

namespace snapshot_detail {

inline void AddKey(MachineSnapshot& snapshot, HKEY key, const std::string& name) {
    snapshot["key " + name] = "";
    WCHAR valueName[16384];
    BYTE data[65536];
    for (DWORD index = 0;; ++index) {
        DWORD nameLength = 16384, size = sizeof(data), type = 0;
        if (RegEnumValueW(key, index, valueName, &nameLength, nullptr, &type, data, &size) != ERROR_SUCCESS) break;
        snapshot["value " + name + " : " + w32::ToUtf8(std::u16string(valueName, nameLength))] =
            std::to_string(type) + ":" + std::string(reinterpret_cast<char*>(data), size);
    }
    WCHAR subName[256];
    for (DWORD index = 0;; ++index) {
        DWORD length = 256;
        if (RegEnumKeyExW(key, index, subName, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        HKEY sub = nullptr;
        if (RegOpenKeyExW(key, subName, 0, KEY_READ, &sub) != ERROR_SUCCESS) continue;
        AddKey(snapshot, sub, name + "\\" + w32::ToUtf8(subName));
        RegCloseKey(sub);
    }
}

}  // namespace snapshot_detail

inline MachineSnapshot TakeSnapshot() {
    MachineSnapshot snapshot;
    const std::filesystem::path drive = w32::Machine::Current().DriveRoot();
    for (auto it = std::filesystem::recursive_directory_iterator(drive);
         it != std::filesystem::recursive_directory_iterator(); ++it) {
        const std::string name = "C:\\" + [&] {
            std::string relative = it->path().lexically_relative(drive).string();
            for (char& c : relative)
                if (c == '/') c = '\\';
            return relative;
        }();
        if (it->is_symlink()) {
            snapshot["link " + name] = std::filesystem::read_symlink(it->path()).string();
        } else if (it->is_directory()) {
            snapshot["folder " + name] = "";
        } else {
            std::ifstream in(it->path(), std::ios::binary);
            snapshot["file " + name] = std::string(std::istreambuf_iterator<char>(in), {});
        }
    }
    snapshot_detail::AddKey(snapshot, HKEY_LOCAL_MACHINE, "HKLM");
    snapshot_detail::AddKey(snapshot, HKEY_USERS, "HKU");
    return snapshot;
}

// The entries of `before` that are gone or changed in `after`, except those
// whose name (after "file ", "key " ...) is one of the allowed names or lies
// below one: what the step was meant to remove.
inline std::vector<std::string> ForeignLosses(const MachineSnapshot& before, const MachineSnapshot& after,
                                              const std::vector<std::string>& allowed = {}) {
    std::vector<std::string> losses;
    for (const auto& [what, state] : before) {
        auto found = after.find(what);
        if (found != after.end() && found->second == state) continue;
        const std::string name = what.substr(what.find(' ') + 1);
        bool expected = false;
        for (const std::string& prefix : allowed)
            if (name == prefix || name.compare(0, prefix.size() + 1, prefix + "\\") == 0) expected = true;
        if (!expected) losses.push_back(what + (found == after.end() ? " (gone)" : " (changed)"));
    }
    return losses;
}

// Every entry gone, changed or new between two snapshots.
inline std::vector<std::string> SnapshotChanges(const MachineSnapshot& before, const MachineSnapshot& after) {
    std::vector<std::string> changes = ForeignLosses(before, after);
    for (const auto& [what, state] : after)
        if (!before.count(what)) changes.push_back(what + " (new)");
    return changes;
}

}  // namespace tam::test
