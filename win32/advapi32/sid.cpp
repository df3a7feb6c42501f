// Security identifiers: a revision byte (1), the count of sub-authorities
// (at most 15), a 48-bit identifier authority stored big-endian, then the
// sub-authorities as 32-bit numbers. Their text is "S-1-" and the authority
// (decimal, or 0x and twelve hex digits when it needs more than 32 bits),
// then each sub-authority in decimal, joined by dashes.
#include "advapi32/sid.h"

#include <cstdio>
#include <cstring>

#include "machine/unicode.h"

namespace w32::sec {

namespace {

// The SDDL abbreviations of the well-known SIDs a program may name.
struct Abbreviation {
    // SDDL short name matched exactly and case-sensitively by SidFromString, for example "BA".
    const char16_t* name;
    // Full "S-1-..." text of that abbreviation, which SidFromString then parses as usual.
    const char16_t* sid;
};
const Abbreviation kAbbreviations[] = {
    {u"WD", u"S-1-1-0"},      {u"BA", u"S-1-5-32-544"}, {u"BU", u"S-1-5-32-545"}, {u"BG", u"S-1-5-32-546"},
    {u"PU", u"S-1-5-32-547"}, {u"SY", u"S-1-5-18"},     {u"LS", u"S-1-5-19"},     {u"NS", u"S-1-5-20"},
    {u"AU", u"S-1-5-11"},     {u"IU", u"S-1-5-4"},      {u"ME", u"S-1-16-8192"},  {u"HI", u"S-1-16-12288"},
};

// Reads a number of the text at `pos`; false when there is none or it is larger than `limit`.
bool Number(std::u16string_view text, size_t& pos, unsigned long long limit, unsigned long long& value) {
    // Reads digits up to the next dash or the end of the text and leaves pos on that dash.
    // Checking against limit after every digit keeps value from overflowing: the largest limit is
    // 0xFFFFFFFFFFFF, so value * 16 + 15 still fits in 64 bits.
    value = 0;
    // A "0x" or "0X" prefix switches to hex, but only when at least one character follows it.
    // Otherwise "0x" is read as decimal and fails on the 'x'.
    bool hex = text.size() - pos > 2 && text[pos] == u'0' && (text[pos + 1] == u'x' || text[pos + 1] == u'X');
    if (hex) pos += 2;
    const size_t start = pos;
    while (pos < text.size() && text[pos] != u'-') {
        char16_t c = text[pos];
        unsigned digit;
        if (c >= u'0' && c <= u'9') {
            digit = c - u'0';
        } else if (hex && c >= u'a' && c <= u'f') {
            digit = c - u'a' + 10;
        } else if (hex && c >= u'A' && c <= u'F') {
            digit = c - u'A' + 10;
        } else {
            return false;
        }
        value = value * (hex ? 16 : 10) + digit;
        if (value > limit) return false;
        ++pos;
    }
    // No digits (an empty field, such as "S-1--5" or a trailing dash) counts as failure.
    return pos > start;
}

}  // namespace

std::vector<BYTE> SidFromString(std::u16string_view text) {
    // An abbreviation parses its full text recursively. Anything else must start with "S-" or
    // "s-"; the length check only rejects texts too short to hold "S-1-".
    for (const auto& entry : kAbbreviations)
        if (text == entry.name) return SidFromString(entry.sid);
    if (text.size() < 4 || (text[0] != u'S' && text[0] != u's') || text[1] != u'-') return {};
    size_t pos = 2;
    unsigned long long revision = 0, authority = 0;
    // The revision field must read exactly SID_REVISION (1). Larger numbers up to 255 parse, but
    // they are still rejected.
    if (!Number(text, pos, 255, revision) || revision != SID_REVISION) return {};
    if (pos >= text.size() || text[pos++] != u'-') return {};
    // The authority may use all 48 bits. For example, "0x000000000100" parses as 256.
    if (!Number(text, pos, 0xFFFFFFFFFFFFull, authority)) return {};
    std::vector<DWORD> subs;
    while (pos < text.size()) {
        // Every sub-authority must be preceded by a dash, so text such as "S-1-5x" fails here or
        // in Number.
        if (text[pos++] != u'-') return {};
        unsigned long long sub = 0;
        // A sixteenth sub-authority is refused, because SID_MAX_SUB_AUTHORITIES is 15.
        if (!Number(text, pos, 0xFFFFFFFFull, sub) || subs.size() == SID_MAX_SUB_AUTHORITIES) return {};
        subs.push_back(DWORD(sub));
    }
    // For "S-1-5-32-544" the size is 8 + 4 * 2 = 16. Byte 1 is 2, bytes 2..7 are 0,0,0,0,0,5, and
    // the two sub-authorities follow in the machine's own byte order.
    std::vector<BYTE> bytes(8 + 4 * subs.size());
    bytes[0] = SID_REVISION;
    bytes[1] = BYTE(subs.size());
    // Writes the authority most significant byte first: i = 0 takes bits 40..47 and i = 5 takes
    // bits 0..7.
    for (int i = 0; i < 6; ++i) bytes[2 + i] = BYTE(authority >> (8 * (5 - i)));
    std::memcpy(bytes.data() + 8, subs.data(), 4 * subs.size());
    return bytes;
}

bool IsValid(const void* sid) {
    if (!sid) return false;
    const BYTE* bytes = static_cast<const BYTE*>(sid);
    // Checks only the first two bytes. The rest of the SID is not examined, so the pointer must
    // address at least Length(sid) readable bytes.
    return bytes[0] == SID_REVISION && bytes[1] <= SID_MAX_SUB_AUTHORITIES;
}

// The length comes from the count byte alone. For example, count 2 gives 16 bytes.
size_t Length(const void* sid) { return 8 + 4 * size_t(static_cast<const BYTE*>(sid)[1]); }

std::u16string SidToString(const void* sid) {
    const BYTE* bytes = static_cast<const BYTE*>(sid);
    unsigned long long authority = 0;
    // Rebuilds the 48-bit authority from its big-endian bytes, the reverse of SidFromString.
    for (int i = 0; i < 6; ++i) authority = (authority << 8) | bytes[2 + i];
    // The revision is written as "1" without reading byte 0, which relies on callers having passed
    // IsValid.
    std::string text = "S-1-";
    // An authority above 32 bits is printed as 0x plus twelve hex digits. For example, 256 << 32
    // prints as "0x010000000000".
    if (authority >> 32) {
        char hex[20];
        std::snprintf(hex, sizeof(hex), "0x%012llX", authority);
        text += hex;
    } else {
        text += std::to_string(authority);
    }
    for (BYTE i = 0; i < bytes[1]; ++i) {
        DWORD sub;
        std::memcpy(&sub, bytes + 8 + 4 * i, 4);
        text += "-" + std::to_string(sub);
    }
    return FromUtf8(text);
}

}  // namespace w32::sec

using namespace w32;

BOOL WINAPI AllocateAndInitializeSid(PSID_IDENTIFIER_AUTHORITY pIdentifierAuthority, BYTE nSubAuthorityCount,
                                     DWORD nSubAuthority0, DWORD nSubAuthority1, DWORD nSubAuthority2,
                                     DWORD nSubAuthority3, DWORD nSubAuthority4, DWORD nSubAuthority5,
                                     DWORD nSubAuthority6, DWORD nSubAuthority7, PSID* pSid) {
    if (!pIdentifierAuthority || !pSid || nSubAuthorityCount > 8) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const DWORD subs[8] = {nSubAuthority0, nSubAuthority1, nSubAuthority2, nSubAuthority3,
                           nSubAuthority4, nSubAuthority5, nSubAuthority6, nSubAuthority7};
    // The memory comes from LocalAlloc, which FreeSid releases. At most 8 sub-authorities can be
    // given, one per parameter.
    BYTE* sid = static_cast<BYTE*>(LocalAlloc(LMEM_FIXED, 8 + 4 * nSubAuthorityCount));
    if (!sid) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    sid[0] = SID_REVISION;
    sid[1] = nSubAuthorityCount;
    std::memcpy(sid + 2, pIdentifierAuthority->Value, 6);
    // Copies only the first nSubAuthorityCount values. A count of 0 makes an 8-byte SID.
    std::memcpy(sid + 8, subs, 4 * size_t(nSubAuthorityCount));
    *pSid = sid;
    return TRUE;
}

PVOID WINAPI FreeSid(PSID pSid) {
    if (pSid) LocalFree(pSid);
    // Always returns null, whatever it is given.
    return nullptr;
}

BOOL WINAPI IsValidSid(PSID pSid) { return sec::IsValid(pSid) ? TRUE : FALSE; }

BOOL WINAPI EqualSid(PSID pSid1, PSID pSid2) {
    if (!sec::IsValid(pSid1) || !sec::IsValid(pSid2)) {
        SetLastError(ERROR_INVALID_SID);
        return FALSE;
    }
    const size_t length = sec::Length(pSid1);
    if (length != sec::Length(pSid2) || std::memcmp(pSid1, pSid2, length) != 0) {
        // Sets ERROR_SUCCESS so that a caller can tell "not equal" from the ERROR_INVALID_SID case
        // above.
        SetLastError(ERROR_SUCCESS);
        return FALSE;
    }
    return TRUE;
}

DWORD WINAPI GetLengthSid(PSID pSid) { return sec::IsValid(pSid) ? DWORD(sec::Length(pSid)) : 0; }

BOOL WINAPI CopySid(DWORD nDestinationSidLength, PSID pDestinationSid, PSID pSourceSid) {
    if (!sec::IsValid(pSourceSid)) {
        SetLastError(ERROR_INVALID_SID);
        return FALSE;
    }
    const size_t length = sec::Length(pSourceSid);
    if (!pDestinationSid || nDestinationSidLength < length) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    // memmove tolerates a destination that overlaps the source. The length is that of the source
    // alone.
    std::memmove(pDestinationSid, pSourceSid, length);
    return TRUE;
}

PUCHAR WINAPI GetSidSubAuthorityCount(PSID pSid) { return static_cast<PUCHAR>(pSid) + 1; }

PDWORD WINAPI GetSidSubAuthority(PSID pSid, DWORD nSubAuthority) {
    // Computes the address 8 + 4 * nSubAuthority without checking it against the count byte, so
    // the caller must keep the index below that count.
    return reinterpret_cast<PDWORD>(static_cast<BYTE*>(pSid) + 8 + 4 * size_t(nSubAuthority));
}

PSID_IDENTIFIER_AUTHORITY WINAPI GetSidIdentifierAuthority(PSID pSid) {
    return reinterpret_cast<PSID_IDENTIFIER_AUTHORITY>(static_cast<BYTE*>(pSid) + 2);
}

BOOL WINAPI ConvertSidToStringSidW(PSID Sid, LPWSTR* StringSid) {
    if (!StringSid) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!sec::IsValid(Sid)) {
        SetLastError(ERROR_INVALID_SID);
        return FALSE;
    }
    const std::u16string text = sec::SidToString(Sid);
    // Reserves one more character for the terminator that c_str supplies. The caller frees the
    // string with LocalFree.
    auto* out = static_cast<LPWSTR>(LocalAlloc(LMEM_FIXED, (text.size() + 1) * sizeof(WCHAR)));
    if (!out) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    std::memcpy(out, text.c_str(), (text.size() + 1) * sizeof(WCHAR));
    *StringSid = out;
    return TRUE;
}

BOOL WINAPI ConvertStringSidToSidW(LPCWSTR StringSid, PSID* Sid) {
    if (!StringSid || !Sid) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // An empty result is the parser's only failure signal, so any malformed text reports
    // ERROR_INVALID_SID.
    const std::vector<BYTE> bytes = sec::SidFromString(StringSid);
    if (bytes.empty()) {
        SetLastError(ERROR_INVALID_SID);
        return FALSE;
    }
    void* out = LocalAlloc(LMEM_FIXED, bytes.size());
    if (!out) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    std::memcpy(out, bytes.data(), bytes.size());
    *Sid = out;
    return TRUE;
}
