// Hand-built TrueType files for the tests of the font-name reading: fonts
// that hold nothing but a "name" table, and collections of them. Every
// number is written big-endian, as the format has it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace sfnt_test {

struct NameRecord {
    uint16_t platform, encoding, language, nameId;
    std::string bytes;  // the string as stored
};

inline void Put16(std::string& out, uint32_t value) {
    out += char((value >> 8) & 0xFF);
    out += char(value & 0xFF);
}
inline void Put32(std::string& out, uint32_t value) {
    Put16(out, value >> 16);
    Put16(out, value & 0xFFFF);
}
inline void Set32(std::string& out, size_t at, uint32_t value) {
    std::string field;
    Put32(field, value);
    out.replace(at, 4, field);
}
inline void Set16(std::string& out, size_t at, uint32_t value) {
    std::string field;
    Put16(field, value);
    out.replace(at, 2, field);
}

// UTF-16 big-endian bytes of `text`.
inline std::string Utf16Be(const std::u16string& text) {
    std::string out;
    for (char16_t unit : text) Put16(out, unit);
    return out;
}

// A full-name record of the Windows platform in US English.
inline NameRecord WindowsFullName(const std::u16string& name) { return {3, 1, 0x0409, 4, Utf16Be(name)}; }

// Where the parts of a font built by BuildFont lie, from the font's start.
constexpr size_t kTableRecordAt = 12;  // the one table record ("name")
constexpr size_t kNameTableAt = 28;    // the name table's header
constexpr size_t kNameRecordsAt = 34;  // its first name record

// A font whose one table is "name" with `records`; table offsets count from
// `base`, the font's place in its file.
inline std::string BuildFont(const std::vector<NameRecord>& records, uint32_t base = 0) {
    std::string strings;
    std::string table;
    Put16(table, 0);
    Put16(table, uint32_t(records.size()));
    Put16(table, uint32_t(6 + 12 * records.size()));
    for (const auto& record : records) {
        Put16(table, record.platform);
        Put16(table, record.encoding);
        Put16(table, record.language);
        Put16(table, record.nameId);
        Put16(table, uint32_t(record.bytes.size()));
        Put16(table, uint32_t(strings.size()));
        strings += record.bytes;
    }
    table += strings;
    std::string font;
    Put32(font, 0x00010000);
    Put16(font, 1);
    Put16(font, 16);
    Put16(font, 0);
    Put16(font, 0);
    font += "name";
    Put32(font, 0);
    Put32(font, base + uint32_t(kNameTableAt));
    Put32(font, uint32_t(table.size()));
    return font + table;
}

// A collection of fonts, each given by its records.
inline std::string BuildCollection(const std::vector<std::vector<NameRecord>>& fonts) {
    std::string out = "ttcf";
    Put32(out, 0x00010000);
    Put32(out, uint32_t(fonts.size()));
    uint32_t at = uint32_t(12 + 4 * fonts.size());
    std::string body;
    for (const auto& records : fonts) {
        Put32(out, at + uint32_t(body.size()));
        body += BuildFont(records, at + uint32_t(body.size()));
    }
    return out + body;
}

}  // namespace sfnt_test
