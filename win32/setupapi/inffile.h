// An INF file read as the device installer reads it: sections of lines, a
// line an optional key before "=" and a list of fields after it, fields
// separated by commas, quoted with double quotes ("" for one quote inside),
// %name% replaced by the [Strings] section's value (%% for one percent
// sign), ";" starting a comment outside quotes, and a backslash at the end of
// a line joining the next one. Section and key names are compared without
// regard to case; sections of the same name are one section. The file is
// UTF-16 with a byte-order mark, UTF-8 with one, or else in the ANSI code
// page.
#pragma once
#include <windows.h>

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace w32::setup {

struct InfLine {
    bool hasKey = false;
    std::u16string key;
    std::vector<std::u16string> fields;
};

class InfFile {
public:
    // ERROR_FILE_NOT_FOUND (or the file system's error) when it cannot be read.
    DWORD Load(const std::u16string& path);
    void Parse(std::u16string_view text);

    bool HasSection(std::u16string_view name) const;
    // Null when there is no such section.
    const std::vector<InfLine>* Section(std::u16string_view name) const;
    // The first field of the first line of the section with that key; empty
    // when there is none.
    std::u16string Value(std::u16string_view section, std::u16string_view key) const;
    // Every field of that line; empty when there is none.
    std::vector<std::u16string> Fields(std::u16string_view section, std::u16string_view key) const;

private:
    std::vector<std::pair<std::u16string, std::vector<InfLine>>> sections_;
    std::unordered_map<std::u16string, size_t> index_;  // folded name -> position
};

// Names compared as the installer compares them: without regard to case.
std::u16string FoldInfName(std::u16string_view name);
bool SameInfName(std::u16string_view a, std::u16string_view b);

// A whole file's bytes (ERROR_FILE_NOT_FOUND and friends when it cannot be read).
DWORD ReadFileBytes(const std::u16string& path, std::string& bytes);
// Text from a file's bytes by its byte-order mark (else the ANSI code page).
std::u16string DecodeText(const std::string& bytes);

}  // namespace w32::setup
