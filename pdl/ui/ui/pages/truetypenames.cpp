// Reading the "name" table of TrueType fonts. All numbers in a font file are
// big-endian. A collection ("ttcf") starts with a 12-byte header (tag,
// version, font count) followed by a 32-bit offset for each font; a single
// font file holds one font at offset 0. A font starts with a 12-byte offset
// table (version 0x00010000, table count, ...) followed by 16-byte table
// records (tag, checksum, offset, length); the "name" table starts with a
// 6-byte header (format, record count, offset of the strings) followed by
// 12-byte name records (platform, encoding, language, name id, length,
// offset into the strings).
#include "ui/ui/pages/truetypenames.h"

#include <new>

namespace {

constexpr DWORD kTrueTypeVersion = 0x00010000;
constexpr DWORD kCollectionTag = 0x74746366;  // "ttcf"
constexpr DWORD kNameTag = 0x6E616D65;        // "name"
constexpr WORD kFullNameId = 4;
constexpr WORD kLanguageEnglishUs = 0x0409;
// A full-name record in this language makes the whole file give no names.
constexpr WORD kLanguageChineseSimplified = 0x0804;
constexpr DWORD kMaxNameBytes = 512;

// Reads ranges of an open file, each checked against the file's size.
class FontFile {
public:
    explicit FontFile(LPCWSTR path)
        : handle_(CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                              nullptr)) {
        LARGE_INTEGER size{};
        if (handle_ != INVALID_HANDLE_VALUE && GetFileSizeEx(handle_, &size)) size_ = ULONGLONG(size.QuadPart);
    }
    ~FontFile() {
        if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
    }
    FontFile(const FontFile&) = delete;
    FontFile& operator=(const FontFile&) = delete;

    bool IsOpen() const { return handle_ != INVALID_HANDLE_VALUE; }
    // True when `bytes` bytes at `offset` lie inside the file.
    bool Holds(ULONGLONG offset, ULONGLONG bytes) const { return offset <= size_ && bytes <= size_ - offset; }
    bool Read(ULONGLONG offset, void* out, DWORD bytes) const {
        if (!Holds(offset, bytes)) return false;
        LARGE_INTEGER position{};
        position.QuadPart = LONGLONG(offset);
        DWORD read = 0;
        return SetFilePointerEx(handle_, position, nullptr, FILE_BEGIN) &&
               ReadFile(handle_, out, bytes, &read, nullptr) && read == bytes;
    }

private:
    HANDLE handle_;
    ULONGLONG size_ = 0;
};

WORD BigEndianWord(const BYTE* p) { return WORD((p[0] << 8) | p[1]); }
DWORD BigEndianDword(const BYTE* p) { return (DWORD(p[0]) << 24) | (DWORD(p[1]) << 16) | (DWORD(p[2]) << 8) | p[3]; }

bool HasFontExtension(LPCWSTR path) {
    const int length = lstrlenW(path);
    if (length < 3) return false;
    return lstrcmpiW(path + length - 3, u"ttf") == 0 || lstrcmpiW(path + length - 3, u"ttc") == 0;
}

enum class FontResult { Read, Damaged, Refused };

// The full name of the font at `offset` into `name`.
FontResult ReadFontFullName(const FontFile& file, DWORD offset, std::u16string* name) {
    BYTE header[12];
    if (!file.Read(offset, header, sizeof(header)) || BigEndianDword(header) != kTrueTypeVersion) return FontResult::Damaged;
    const WORD tableCount = BigEndianWord(header + 4);
    if (!file.Holds(ULONGLONG(offset) + 12, ULONGLONG(tableCount) * 16)) return FontResult::Damaged;
    DWORD nameOffset = 0, nameLength = 0;
    bool found = false;
    for (WORD i = 0; i < tableCount && !found; ++i) {
        BYTE record[16];
        if (!file.Read(ULONGLONG(offset) + 12 + ULONGLONG(i) * 16, record, sizeof(record))) return FontResult::Damaged;
        if (BigEndianDword(record) != kNameTag) continue;
        nameOffset = BigEndianDword(record + 8);
        nameLength = BigEndianDword(record + 12);
        found = true;
    }
    if (!found || nameLength < 6 || !file.Holds(nameOffset, nameLength)) return FontResult::Damaged;
    BYTE nameHeader[6];
    if (!file.Read(nameOffset, nameHeader, sizeof(nameHeader))) return FontResult::Damaged;
    const WORD recordCount = BigEndianWord(nameHeader + 2);
    const DWORD stringsOffset = BigEndianWord(nameHeader + 4);
    if (6 + ULONGLONG(recordCount) * 12 > nameLength || stringsOffset > nameLength) return FontResult::Damaged;
    name->clear();
    for (WORD i = 0; i < recordCount; ++i) {
        BYTE record[12];
        if (!file.Read(ULONGLONG(nameOffset) + 6 + ULONGLONG(i) * 12, record, sizeof(record)))
            return FontResult::Damaged;
        if (BigEndianWord(record + 6) != kFullNameId) continue;
        const WORD platform = BigEndianWord(record), encoding = BigEndianWord(record + 2), language = BigEndianWord(record + 4);
        const DWORD length = BigEndianWord(record + 8), stringOffset = BigEndianWord(record + 10);
        if (ULONGLONG(stringsOffset) + stringOffset + length > nameLength) return FontResult::Damaged;
        if (language == kLanguageChineseSimplified) return FontResult::Refused;
        const DWORD bytes = length < kMaxNameBytes ? length : kMaxNameBytes;
        if (!bytes) continue;
        BYTE text[kMaxNameBytes];
        if (!file.Read(ULONGLONG(nameOffset) + stringsOffset + stringOffset, text, bytes)) return FontResult::Damaged;
        if (platform == 0 || (encoding == 1 && language == 0) || language == kLanguageEnglishUs) {
            name->clear();
            for (DWORD at = 0; at + 1 < bytes; at += 2) name->push_back(char16_t(BigEndianWord(text + at)));
        } else if (platform == 1) {
            name->assign(text, text + bytes);
        }
    }
    // The name as a string: it ends at its first NUL.
    const size_t end = name->find(u'\0');
    if (end != std::u16string::npos) name->resize(end);
    return FontResult::Read;
}

}  // namespace

int ReadTrueTypeFullNames(LPCWSTR path, std::vector<std::u16string>* names) {
    if (!path || !names || !HasFontExtension(path)) return 0;
    FontFile file(path);
    if (!file.IsOpen()) return 0;
    try {
        std::vector<DWORD> offsets;
        BYTE header[12];
        if (file.Read(0, header, sizeof(header)) && BigEndianDword(header) == kCollectionTag) {
            const DWORD fontCount = BigEndianDword(header + 8);
            if (!file.Holds(12, ULONGLONG(fontCount) * 4)) return 0;
            offsets.resize(fontCount);
            for (DWORD i = 0; i < fontCount; ++i) {
                BYTE offset[4];
                if (!file.Read(12 + ULONGLONG(i) * 4, offset, sizeof(offset))) return 0;
                offsets[i] = BigEndianDword(offset);
            }
        } else {
            offsets.push_back(0);
        }
        std::vector<std::u16string> read;
        for (DWORD offset : offsets) {
            std::u16string name;
            switch (ReadFontFullName(file, offset, &name)) {
            case FontResult::Read: read.push_back(std::move(name)); break;
            case FontResult::Damaged: break;
            case FontResult::Refused: return 0;
            }
        }
        names->insert(names->end(), read.begin(), read.end());
        return int(read.size());
    } catch (const std::bad_alloc&) {
        return 0;
    }
}
