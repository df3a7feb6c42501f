/*
 * Reads an SLP attribute reply into a NetPrinterInfo with regex searches, widening the values it
 * finds through the ANSI code page. It also formats 16-byte IPv6 addresses as compressed hex text.
 */
#include "setup/install/discovery/slpreply.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <regex>
#include <string>

bool RegexSearchGroup(const char* bytes, int length, const char* pattern, char* out, size_t outSize) {
    if (!bytes || length <= 0 || !pattern || !out || outSize == 0) return false;
    out[0] = 0;
    // The pattern is compiled on every call. Iterators over the raw range let the search cross NUL
    // bytes, and a pattern without a capture group yields false.
    const std::regex expression(pattern, std::regex::ECMAScript);
    std::cmatch match;
    if (!std::regex_search(bytes, bytes + length, match, expression) || match.size() < 2) return false;
    const std::string value = match[1].str();
    // Cut to outSize - 1: a 40-character value in a 16-byte buffer keeps its first 15 characters.
    const size_t count = std::min(value.size(), outSize - 1);
    std::memcpy(out, value.data(), count);
    out[count] = 0;
    return true;
}

namespace {

template <size_t N>
void Widen(WCHAR (&field)[N], const char* text) {
    // With -1 the terminator is converted too. A text too long for the field makes the call fail,
    // and the fallback then converts only its first N - 1 bytes.
    const int written = MultiByteToWideChar(CP_ACP, 0, text, -1, field, int(N));
    if (written <= 0) {
        // Too long for the field: convert what fits.
        const int length = int(std::strlen(text));
        const int fits = MultiByteToWideChar(CP_ACP, 0, text, std::min(length, int(N) - 1), field, int(N) - 1);
        field[fits > 0 ? fits : 0] = 0;
    }
}

}  // namespace

int ParseSlpAttributes(NetPrinterInfo& record, const char* reply, int length) {
    char value[1024];
    if (RegexSearchGroup(reply, length, kSlpModelPattern, value, sizeof(value))) Widen(record.model, value);
    if (RegexSearchGroup(reply, length, kSlpPrinterNamePattern, value, sizeof(value)))
        Widen(record.printerName, value);
    if (RegexSearchGroup(reply, length, kSlpAddressPattern, value, sizeof(value)))
        OutputDebugStringA((std::string("x-ip-addr: ") + value).c_str());
    if (RegexSearchGroup(reply, length, kSlpMacPattern, value, sizeof(value))) Widen(record.mac, value);
    // Marks the record seen and returns 1 whether or not any attribute was found.
    record.seen = 1;
    return 1;
}

void FormatIpv6Address(const BYTE address[16], WCHAR* out, size_t outChars) {
    if (!out || outChars == 0) return;
    unsigned groups[8];
    for (int i = 0; i < 8; ++i) groups[i] = unsigned(address[2 * i]) << 8 | address[2 * i + 1];
    int runStart = -1, runLength = 0;
    for (int i = 0; i < 8;) {
        if (groups[i] != 0) {
            ++i;
            continue;
        }
        int end = i;
        while (end < 8 && groups[end] == 0) ++end;
        // Strict > keeps the first of equal runs, so 2001:db8:0:0:1:0:0:1 becomes
        // 2001:db8::1:0:0:1. A single zero group is compressed too, and all zeros give "::".
        if (end - i > runLength) {
            runStart = i;
            runLength = end - i;
        }
        i = end;
    }
    auto join = [&](int from, int to) {
        std::string text;
        char group[8];
        for (int i = from; i < to; ++i) {
            std::snprintf(group, sizeof(group), "%x", groups[i]);
            if (i > from) text += ':';
            text += group;
        }
        return text;
    };
    const std::string text = runStart < 0 ? join(0, 8) : join(0, runStart) + "::" + join(runStart + runLength, 8);
    const size_t count = std::min(text.size(), outChars - 1);
    // Hex text is ASCII, so each char widens directly.
    for (size_t i = 0; i < count; ++i) out[i] = WCHAR(text[i]);
    out[count] = 0;
}
