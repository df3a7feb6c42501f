/*
 * Checks address texts by splitting them on their separators and counting the parts. An IPv4 text
 * must be four decimal parts. An IPv6 text is counted in 16-bit groups on each side of at most one
 * "::", and an IPv4 ending counts as two groups.
 */
#include "setup/install/discovery/addresstext.h"

#include <cctype>
#include <vector>

namespace {

// Empty parts are kept, so "a::b" split on ':' gives "a", "", "b", and an empty text gives one
// empty part; the empty parts then fail the group and number checks.
std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (;;) {
        const size_t at = text.find(separator, start);
        parts.push_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) return parts;
        start = at + 1;
    }
}

bool IsHexGroup(std::string_view group) {
    if (group.empty() || group.size() > 4) return false;
    for (char c : group)
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

// The groups of one side of "::" (or of a whole address without it): how
// many 16-bit groups they make, or -1 when they are not groups.
int CountGroups(std::string_view side, bool mayEndInIpv4) {
    if (side.empty()) return 0;
    const std::vector<std::string_view> groups = Split(side, ':');
    int count = 0;
    for (size_t i = 0; i < groups.size(); ++i) {
        if (mayEndInIpv4 && i + 1 == groups.size() && groups[i].find('.') != std::string_view::npos) {
            if (!IsIpv4Text(groups[i])) return -1;
            // An embedded IPv4 address fills 32 bits, which is the room of two groups.
            count += 2;
        } else if (IsHexGroup(groups[i])) {
            ++count;
        } else {
            return -1;
        }
    }
    return count;
}

}  // namespace

bool IsIpv4Text(std::string_view text) {
    const std::vector<std::string_view> parts = Split(text, '.');
    if (parts.size() != 4) return false;
    for (std::string_view part : parts) {
        if (part.empty() || part.size() > 3) return false;
        unsigned value = 0;
        for (char c : part) {
            if (c < '0' || c > '9') return false;
            value = value * 10 + unsigned(c - '0');
        }
        if (value > 255) return false;
    }
    return true;
}

bool IsIpv6Text(std::string_view text) {
    const size_t gap = text.find("::");
    if (gap == std::string_view::npos) return CountGroups(text, true) == 8;
    // A second "::" anywhere after the first is refused, including the overlapping one in ":::".
    if (text.find("::", gap + 1) != std::string_view::npos) return false;
    const int before = CountGroups(text.substr(0, gap), false);
    const int after = CountGroups(text.substr(gap + 2), true);
    // The "::" stands for at least one group, so the groups written out may total at most 7;
    // "fe80::2f1a:42ff:fe00:1" gives 1 before and 4 after.
    return before >= 0 && after >= 0 && before + after <= 7;
}
