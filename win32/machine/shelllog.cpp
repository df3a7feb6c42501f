// Requests written down one a line, the fields in UTF-8 and separated by
// tabs, a tab, a line end or a backslash in a field written as \t, \n or \\:
//   ShellExecuteW	open	C:\Users\User\AppData\Local\Temp\DelSelf.bat		C:\Program Files\Korvan
#include "machine/shelllog.h"

#include <cstdio>
#include <fstream>
#include <mutex>

#include "machine/machine.h"
#include "machine/unicode.h"

namespace w32 {

namespace {

constexpr const char* kLogFile = "shell.log";

std::mutex gLock;
const Machine* gMachine = nullptr;
std::vector<ShellLogEntry> gMemory;  // for a machine without a folder

std::string Escape(const std::u16string& field) {
    std::string out;
    for (char c : ToUtf8(field)) {
        switch (c) {
            case '\t': out += "\\t"; break;
            case '\n': out += "\\n"; break;
            case '\\': out += "\\\\"; break;
            default: out += c;
        }
    }
    return out;
}

std::vector<std::u16string> SplitLine(const std::string& line) {
    std::vector<std::u16string> fields;
    std::string field;
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '\t') {
            fields.push_back(FromUtf8(field));
            field.clear();
        } else if (c == '\\' && i + 1 < line.size()) {
            const char next = line[++i];
            field += next == 't' ? '\t' : next == 'n' ? '\n' : next;
        } else {
            field += c;
        }
    }
    fields.push_back(FromUtf8(field));
    return fields;
}

}  // namespace

void RecordShellRequest(const ShellLogEntry& entry) {
    Machine& machine = Machine::Current();
    std::lock_guard lock(gLock);
    if (!machine.HasDrive()) {
        if (gMachine != &machine) gMemory.clear();
        gMachine = &machine;
        gMemory.push_back(entry);
        return;
    }
    const std::string line = Escape(entry.function) + "\t" + Escape(entry.verb) + "\t" + Escape(entry.path) + "\t" +
                             Escape(entry.parameters) + "\t" + Escape(entry.directory) + "\n";
    // One write of a whole line in append mode, so that lines of several
    // processes never mix.
    if (std::FILE* file = std::fopen((machine.Folder() / kLogFile).c_str(), "ab")) {
        std::setvbuf(file, nullptr, _IOFBF, line.size() + 1);
        std::fwrite(line.data(), 1, line.size(), file);
        std::fclose(file);
    }
}

std::vector<ShellLogEntry> ShellLog() {
    Machine& machine = Machine::Current();
    std::lock_guard lock(gLock);
    if (!machine.HasDrive()) return gMachine == &machine ? gMemory : std::vector<ShellLogEntry>{};
    std::vector<ShellLogEntry> entries;
    std::ifstream file(machine.Folder() / kLogFile, std::ios::binary);
    std::string line;
    while (std::getline(file, line)) {
        const auto fields = SplitLine(line);
        if (fields.size() != 5) continue;
        entries.push_back({fields[0], fields[1], fields[2], fields[3], fields[4]});
    }
    return entries;
}

}  // namespace w32
