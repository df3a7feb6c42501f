// Reads a shell link file (.lnk) as its published binary format lays it
// out, to check what a shortcut holds from its bytes: the 76-byte header
// (flags at offset 20, show command at 60), an optional item list, the
// LinkInfo with the target's local path (ANSI, and UTF-16 when its header
// has the Unicode offsets), then the counted strings in their fixed order.
#pragma once
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace tam::test {

struct LnkContents {
    std::u16string target;
    std::u16string description;
    std::u16string workingDirectory;
    std::u16string arguments;
    uint32_t showCommand = 0;
    bool hasDescription = false, hasArguments = false, hasWorkingDirectory = false;
};

inline std::optional<LnkContents> ReadLnk(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    size_t at = 0;
    auto fits = [&](size_t offset, size_t count) { return offset <= bytes.size() && count <= bytes.size() - offset; };
    auto u16 = [&](size_t offset) { return uint32_t(bytes[offset] | bytes[offset + 1] << 8); };
    auto u32 = [&](size_t offset) { return u16(offset) | u16(offset + 2) << 16; };
    static const uint8_t kLinkClass[16] = {0x01, 0x14, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00,
                                           0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};
    if (!fits(0, 76) || u32(0) != 0x4C || std::memcmp(&bytes[4], kLinkClass, 16) != 0) return std::nullopt;
    LnkContents link;
    const uint32_t flags = u32(20);
    link.showCommand = u32(60);
    at = 76;
    if (flags & 0x1) {  // HasLinkTargetIDList
        if (!fits(at, 2)) return std::nullopt;
        at += 2 + u16(at);
    }
    if (flags & 0x2) {  // HasLinkInfo
        if (!fits(at, 28)) return std::nullopt;
        const size_t info = at, size = u32(at), headerSize = u32(at + 4);
        if (!fits(info, size)) return std::nullopt;
        if (headerSize >= 0x24 && u32(info + 28) != 0) {
            for (size_t p = info + u32(info + 28); fits(p, 2) && u16(p); p += 2) link.target.push_back(char16_t(u16(p)));
        } else {
            for (size_t p = info + u32(info + 16); fits(p, 1) && bytes[p]; ++p) link.target.push_back(char16_t(bytes[p]));
        }
        at += size;
    }
    const bool unicode = flags & 0x80;
    auto readString = [&](std::u16string& text) {
        if (!fits(at, 2)) return false;
        const size_t count = u16(at);
        at += 2;
        const size_t width = unicode ? 2 : 1;
        if (!fits(at, count * width)) return false;
        for (size_t i = 0; i < count; ++i) text.push_back(char16_t(unicode ? u16(at + 2 * i) : bytes[at + i]));
        at += count * width;
        return true;
    };
    std::u16string relativePath, iconLocation;
    if ((flags & 0x04) && !(link.hasDescription = readString(link.description))) return std::nullopt;
    if ((flags & 0x08) && !readString(relativePath)) return std::nullopt;
    if ((flags & 0x10) && !(link.hasWorkingDirectory = readString(link.workingDirectory))) return std::nullopt;
    if ((flags & 0x20) && !(link.hasArguments = readString(link.arguments))) return std::nullopt;
    if ((flags & 0x40) && !readString(iconLocation)) return std::nullopt;
    return link;
}

}  // namespace tam::test
