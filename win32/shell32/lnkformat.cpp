// Shell link files (lnkformat.h).
#include "shell32/lnkformat.h"

#include <shobjidl.h>

#include <cstring>

namespace w32::shell {

namespace {

// The value of the header's size field, 76 bytes. DecodeShellLink rejects any file whose first
// DWORD differs from it.
constexpr DWORD kHeaderSize = 0x4C;
// LinkInfo flag saying that a VolumeID and a local base path follow. ReadLinkInfo returns true
// with an empty target when the bit is clear.
constexpr DWORD kVolumeIdAndLocalBasePath = 0x1;
// The drive type written into every VolumeID: the Win32 value of a fixed drive.
constexpr DWORD kDriveFixed = 3;
// Written as the VolumeID's serial number in every link. The reader never checks it.
constexpr DWORD kVolumeSerial = 0x4B4F5256;

// Little-endian: 0x1234 appends 0x34 and then 0x12.
void Put16(std::vector<BYTE>& out, WORD v) {
    out.push_back(BYTE(v));
    out.push_back(BYTE(v >> 8));
}
// Little-endian, low byte first: 0x11 appends 11 00 00 00.
void Put32(std::vector<BYTE>& out, DWORD v) {
    for (int i = 0; i < 4; ++i) out.push_back(BYTE(v >> (8 * i)));
}
// Eight bytes per time, the low DWORD first, as the header's time fields lie.
void PutTime(std::vector<BYTE>& out, const FILETIME& t) {
    Put32(out, t.dwLowDateTime);
    Put32(out, t.dwHighDateTime);
}
// Writes no count and no terminator; callers add whichever the format needs.
void PutUtf16(std::vector<BYTE>& out, std::u16string_view text) {
    for (char16_t c : text) Put16(out, c);
}

// The ANSI form of a path, and whether it holds the whole path.
std::string Ansi(const std::u16string& text, bool& exact) {
    BOOL lossy = FALSE;
    // The first call only measures. Because the length is passed explicitly, the size counts no
    // terminator. A failure or an empty text gives 0, and so an empty string.
    int size = WideCharToMultiByte(CP_ACP, 0, text.c_str(), int(text.size()), nullptr, 0, nullptr, &lossy);
    std::string ansi(size_t(std::max(size, 0)), '\0');
    if (size > 0)
        WideCharToMultiByte(CP_ACP, 0, text.c_str(), int(text.size()), ansi.data(), size, nullptr, &lossy);
    // lossy is set when some character had no form in the ANSI code page. That case makes LinkInfo
    // also store the path in UTF-16.
    exact = !lossy;
    return ansi;
}

// Lays out the LinkInfo header (7 DWORDs, or 9 with the Unicode offsets), a 17-byte VolumeID, the
// ANSI path and its NUL, and an empty suffix. When the ANSI form lost characters, the UTF-16 path
// and its NUL follow, then an empty UTF-16 suffix.
std::vector<BYTE> LinkInfo(const std::u16string& target) {
    bool exact = true;
    const std::string ansi = Ansi(target, exact);
    // 0x1C is seven DWORDs and 0x24 is nine. ReadLinkInfo looks for a Unicode path only when
    // headerSize is at least 0x24.
    const DWORD headerSize = exact ? 0x1C : 0x24;
    std::vector<BYTE> volume;
    // Four DWORDs plus the one-byte empty label make the 0x11 bytes.
    Put32(volume, 0x11);  // VolumeIDSize: the fields and an empty label
    Put32(volume, kDriveFixed);
    Put32(volume, kVolumeSerial);
    // Offset 0x10 points just past the four DWORDs, at the zero byte pushed next, which is the
    // empty label.
    Put32(volume, 0x10);  // VolumeLabelOffset
    volume.push_back(0);
    const DWORD volumeOffset = headerSize;
    const DWORD baseOffset = volumeOffset + DWORD(volume.size());
    // Offsets count from the start of LinkInfo. For an exact target of 4 characters: volume 28,
    // base 28+17=45, suffix 45+5=50, and the Unicode base would be 51.
    const DWORD suffixOffset = baseOffset + DWORD(ansi.size() + 1);
    const DWORD unicodeBaseOffset = suffixOffset + 1;
    const DWORD unicodeSuffixOffset = unicodeBaseOffset + DWORD((target.size() + 1) * 2);
    // In the exact case the structure ends right after the suffix NUL, so its size equals
    // unicodeBaseOffset; in the example, 51.
    const DWORD size = exact ? unicodeBaseOffset : unicodeSuffixOffset + 2;
    std::vector<BYTE> info;
    Put32(info, size);
    Put32(info, headerSize);
    Put32(info, kVolumeIdAndLocalBasePath);
    Put32(info, volumeOffset);
    Put32(info, baseOffset);
    Put32(info, 0);  // no network location
    Put32(info, suffixOffset);
    if (!exact) {
        Put32(info, unicodeBaseOffset);
        Put32(info, unicodeSuffixOffset);
    }
    info.insert(info.end(), volume.begin(), volume.end());
    info.insert(info.end(), ansi.begin(), ansi.end());
    // Terminates the ANSI path. suffixOffset was computed to point at the next byte.
    info.push_back(0);
    info.push_back(0);  // the common path suffix: empty
    if (!exact) {
        // The UTF-16 path starts at unicodeBaseOffset. Its NUL is followed by the empty UTF-16
        // suffix at unicodeSuffixOffset.
        PutUtf16(info, target);
        Put16(info, 0);
        Put16(info, 0);
    }
    return info;
}

// A cursor over the bytes whose ok flag is sticky. After one overrun, every later read returns 0
// and moves nothing, so a caller can check ok once after a run of reads.
struct Reader {
    const std::vector<BYTE>& bytes;
    size_t pos = 0;
    bool ok = true;

    // pos <= size comes first so that the subtraction cannot wrap, since ReadLinkInfo sets pos
    // directly.
    bool Has(size_t n) const { return ok && pos <= bytes.size() && bytes.size() - pos >= n; }
    void Skip(size_t n) {
        if (!Has(n)) ok = false;
        else pos += n;
    }
    // Reads n bytes, at most 4, little-endian.
    DWORD Read(size_t n) {
        if (!Has(n)) {
            ok = false;
            return 0;
        }
        DWORD v = 0;
        for (size_t i = 0; i < n; ++i) v |= DWORD(bytes[pos + i]) << (8 * i);
        pos += n;
        return v;
    }
    // A 16-bit count of UTF-16 units followed by the units, with no terminator. A count of 0 gives
    // an empty string, and a count running past the bytes clears ok.
    std::u16string CountedString() {
        const DWORD count = Read(2);
        if (!Has(size_t(count) * 2)) {
            ok = false;
            return {};
        }
        std::u16string text(count, u'\0');
        for (DWORD i = 0; i < count; ++i) text[i] = char16_t(bytes[pos + 2 * i] | (bytes[pos + 2 * i + 1] << 8));
        pos += size_t(count) * 2;
        return text;
    }
};

// A NUL-terminated text inside [start, end) of the bytes.
bool AnsiAt(const std::vector<BYTE>& bytes, size_t start, size_t end, std::u16string& text) {
    if (start >= end) return false;
    size_t stop = start;
    while (stop < end && bytes[stop]) ++stop;
    if (stop == end) return false;
    const int length = int(stop - start);
    // The length excludes the NUL, and the bytes are read in the current ANSI code page.
    int size = MultiByteToWideChar(CP_ACP, 0, reinterpret_cast<const char*>(bytes.data() + start), length, nullptr, 0);
    text.assign(size_t(std::max(size, 0)), u'\0');
    if (size > 0)
        MultiByteToWideChar(CP_ACP, 0, reinterpret_cast<const char*>(bytes.data() + start), length, text.data(), size);
    return true;
}

// Reads units only while both bytes lie before end. It is true at the first zero unit and false if
// the range runs out first, an empty range included.
bool UnicodeAt(const std::vector<BYTE>& bytes, size_t start, size_t end, std::u16string& text) {
    text.clear();
    for (size_t at = start; at + 1 < end; at += 2) {
        char16_t c = char16_t(bytes[at] | (bytes[at + 1] << 8));
        if (c == 0) return true;
        text += c;
    }
    return false;
}

// After the header is checked, pos moves to the end of the whole structure, wherever the path
// lies. The string data is then read from right after LinkInfo.
bool ReadLinkInfo(Reader& in, std::u16string& target) {
    const size_t start = in.pos;
    const DWORD size = in.Read(4);
    const DWORD headerSize = in.Read(4);
    const DWORD flags = in.Read(4);
    in.Read(4);  // VolumeIDOffset
    const DWORD baseOffset = in.Read(4);
    in.Read(4);  // CommonNetworkRelativeLinkOffset
    in.Read(4);  // CommonPathSuffixOffset
    DWORD unicodeBaseOffset = 0;
    // The second of the two extra DWORDs, the Unicode suffix offset, is read only to be passed
    // over.
    if (in.ok && headerSize >= 0x24) {
        unicodeBaseOffset = in.Read(4);
        in.Read(4);
    }
    // Needs size >= headerSize >= 0x1C and the whole structure within the bytes. A LinkInfo of
    // size 51 starting at 76 needs at least 127 bytes.
    if (!in.ok || size < headerSize || headerSize < 0x1C || size > in.bytes.size() - start) return false;
    const size_t end = start + size;
    in.pos = end;
    if (!(flags & kVolumeIdAndLocalBasePath)) return true;  // a network target: no local path
    // A nonzero Unicode offset takes precedence over the ANSI path.
    if (unicodeBaseOffset) return UnicodeAt(in.bytes, start + unicodeBaseOffset, end, target);
    return AnsiAt(in.bytes, start + baseOffset, end, target);
}

}  // namespace

std::vector<BYTE> EncodeShellLink(const ShellLinkData& link) {
    // kIsUnicode is always set because the strings are always written in UTF-16. Each other flag
    // is set only for a non-empty field, and no ID list flag is ever written.
    DWORD flags = kIsUnicode;
    if (!link.target.empty()) flags |= kHasLinkInfo;
    if (!link.description.empty()) flags |= kHasName;
    if (!link.relativePath.empty()) flags |= kHasRelativePath;
    if (!link.workingDirectory.empty()) flags |= kHasWorkingDir;
    if (!link.arguments.empty()) flags |= kHasArguments;
    if (!link.iconLocation.empty()) flags |= kHasIconLocation;

    std::vector<BYTE> out;
    Put32(out, kHeaderSize);
    // The CLSID goes in its binary layout: three little-endian fields, then the 8 raw bytes of
    // Data4.
    const CLSID& clsid = CLSID_ShellLink;
    Put32(out, clsid.Data1);
    Put16(out, clsid.Data2);
    Put16(out, clsid.Data3);
    out.insert(out.end(), clsid.Data4, clsid.Data4 + 8);
    Put32(out, flags);
    Put32(out, link.fileAttributes);
    PutTime(out, link.creation);
    PutTime(out, link.access);
    PutTime(out, link.write);
    Put32(out, link.fileSize);
    // The casts keep the bit pattern: an icon index of -1 is written as 0xFFFFFFFF, and
    // DecodeShellLink casts it back.
    Put32(out, DWORD(link.iconIndex));
    Put32(out, DWORD(link.showCommand));
    Put16(out, link.hotkey);
    // Reserved: 2+4+4 = 10 bytes, the ones DecodeShellLink skips. They bring the header to 76
    // bytes.
    Put16(out, 0);
    Put32(out, 0);
    Put32(out, 0);

    if (flags & kHasLinkInfo) {
        const std::vector<BYTE> info = LinkInfo(link.target);
        out.insert(out.end(), info.begin(), info.end());
    }
    for (const std::u16string* text :
         {&link.description, &link.relativePath, &link.workingDirectory, &link.arguments, &link.iconLocation}) {
        if (text->empty()) continue;
        // Counts over 0xFFFF are capped, and the text is cut to the same 65535 units so that count
        // and units agree.
        Put16(out, WORD(std::min<size_t>(text->size(), 0xFFFF)));
        PutUtf16(out, std::u16string_view(*text).substr(0, 0xFFFF));
    }
    Put32(out, 0);  // the terminal block of the extra data
    return out;
}

// Fills a local result and assigns it to link only on success, so a failure leaves link untouched.
bool DecodeShellLink(const std::vector<BYTE>& bytes, ShellLinkData& link) {
    Reader in{bytes};
    if (in.Read(4) != kHeaderSize) return false;
    CLSID clsid{};
    clsid.Data1 = in.Read(4);
    clsid.Data2 = WORD(in.Read(2));
    clsid.Data3 = WORD(in.Read(2));
    for (BYTE& b : clsid.Data4) b = BYTE(in.Read(1));
    // ok is checked first, because an overrun leaves zeros in the CLSID fields.
    if (!in.ok || !(clsid == CLSID_ShellLink)) return false;
    ShellLinkData result;
    const DWORD flags = in.Read(4);
    result.fileAttributes = in.Read(4);
    for (FILETIME* time : {&result.creation, &result.access, &result.write}) {
        time->dwLowDateTime = in.Read(4);
        time->dwHighDateTime = in.Read(4);
    }
    result.fileSize = in.Read(4);
    result.iconIndex = int(in.Read(4));
    result.showCommand = int(in.Read(4));
    result.hotkey = WORD(in.Read(2));
    in.Skip(10);  // reserved
    if (!in.ok) return false;
    if (flags & kHasLinkTargetIdList) {
        // A 16-bit size and then that many bytes, skipped unread.
        const DWORD size = in.Read(2);
        in.Skip(size);
        if (!in.ok) return false;
    }
    // A failed LinkInfo fails the whole decode, so its target is never half-read.
    if ((flags & kHasLinkInfo) && !ReadLinkInfo(in, result.target)) return false;
    // Strings in UTF-16 only: an ANSI link of another system is not read.
    if (!(flags & kIsUnicode) && (flags & (kHasName | kHasRelativePath | kHasWorkingDir | kHasArguments | kHasIconLocation)))
        return false;
    const std::pair<DWORD, std::u16string*> strings[] = {{kHasName, &result.description},
                                                         {kHasRelativePath, &result.relativePath},
                                                         {kHasWorkingDir, &result.workingDirectory},
                                                         {kHasArguments, &result.arguments},
                                                         {kHasIconLocation, &result.iconLocation}};
    // A string whose flag is clear stays empty.
    for (const auto& [flag, text] : strings)
        if (flags & flag) *text = in.CountedString();
    // Since ok is sticky, one check covers every string. The bytes after the strings are not read.
    if (!in.ok) return false;
    link = std::move(result);
    return true;
}

}  // namespace w32::shell
