// Requests written down one a line, the fields in UTF-8 and separated by
// tabs, a tab, a line end or a backslash in a field written as \t, \n or \\:
//   ShellExecuteW	open	C:\Users\User\AppData\Local\Temp\DelSelf.bat		C:\Program Files\Korvan
#include "machine/shelllog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <mutex>

#include "machine/machine.h"
#include "machine/plainfile.h"
#include "machine/unicode.h"

namespace w32 {

namespace {

constexpr const char* kLogFile = "shell.log";

std::mutex gLock;
// Which machine gMemory belongs to: a record made on another drive-less machine clears the list
// first, and ShellLog on any other machine gets an empty list.
const Machine* gMachine = nullptr;
std::vector<ShellLogEntry> gMemory;  // for a machine without a folder

// Converts to UTF-8 before escaping; no byte of a multi-byte UTF-8 sequence is a tab, line feed or
// backslash, so only those three change, e.g. C:\Temp is written with its backslash doubled.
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

// Undoes Escape: an unescaped tab ends a field, and a backslash takes the next character (t as
// tab, n as line end, any other as itself, so a doubled backslash gives one). A backslash at the
// very end stays as it is, and an empty line still yields one empty field.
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
    const int fd = OpenPlainFile(machine.Folder() / kLogFile, O_WRONLY | O_APPEND | O_CREAT);
    // A log file that cannot be opened loses the request without any sign to the caller.
    if (fd < 0) return;
    ssize_t written;
    do {
        written = write(fd, line.data(), line.size());
    } while (written < 0 && errno == EINTR);
    close(fd);
}

std::vector<ShellLogEntry> ShellLog() {
    Machine& machine = Machine::Current();
    std::lock_guard lock(gLock);
    if (!machine.HasDrive()) return gMachine == &machine ? gMemory : std::vector<ShellLogEntry>{};
    std::vector<ShellLogEntry> entries;
    std::string text;
    const int fd = OpenPlainFile(machine.Folder() / kLogFile, O_RDONLY);
    if (fd < 0) return entries;
    char buffer[4096];
    // Reads to end of file, retrying reads cut short by a signal; any other read error keeps what
    // was read so far.
    for (ssize_t got; (got = read(fd, buffer, sizeof(buffer))) != 0;) {
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) break;
        text.append(buffer, size_t(got));
    }
    close(fd);
    // A last line without a line end is still parsed.
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        const auto fields = SplitLine(line);
        // A written line always has exactly five fields because Escape hides tabs inside them; any
        // other count, such as an empty line, is skipped.
        if (fields.size() != 5) continue;
        entries.push_back({fields[0], fields[1], fields[2], fields[3], fields[4]});
    }
    return entries;
}

}  // namespace w32
