// Reading font files: the sfnt table directory by hand (offsets checked
// against the file's size), the faces' own descriptions through FreeType
// and their names from the name table (win32k/fonttables.h).
#include "win32k/fontfile.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_IDS_H
#include FT_TRUETYPE_TABLES_H

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <fstream>

#include "win32k/fonttables.h"

namespace w32 {
namespace {

// Callers keep `at` in range: ReadDirectory checks the header and directory sizes before any read
// past the first 12 bytes.
uint16_t BigEndian16(std::span<const BYTE> b, size_t at) { return uint16_t(b[at] << 8 | b[at + 1]); }
uint32_t BigEndian32(std::span<const BYTE> b, size_t at) {
    return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3];
}

// Starts at 1 and advances only when a file loads, so 0 is never the id of a loaded file.
std::atomic<uint64_t> nextFileId{1};

// GDI's family of a face, from its PANOSE classification.
BYTE FamilyClass(const BYTE panose[10], bool fixedPitch) {
    // Fixed pitch takes precedence over PANOSE, so a monospaced serif face is FF_MODERN.
    if (fixedPitch) return FF_MODERN;
    switch (panose[0]) {
        // panose[1] is the serif style: {2, 11, ...} gives FF_SWISS, {2, 2, ...} gives FF_ROMAN,
        // and 0 or 1 give FF_DONTCARE.
        case 2:  // Latin text: sans serifs are the obtuse, perpendicular, normal and flared kinds
            if (panose[1] >= 11 && panose[1] <= 15) return FF_SWISS;
            if (panose[1] >= 2) return FF_ROMAN;
            return FF_DONTCARE;
        case 3: return FF_SCRIPT;
        case 4: return FF_DECORATIVE;
        default: return FF_DONTCARE;
    }
}

// The OS/2 code page bits a face without them covers, from its cmap.
void CodePagesFromCmap(FT_Face face, FontFaceInfo& info) {
    // A (3, 0) cmap marks a symbol face, which then claims only bit 31, the bit kCharsetBits maps
    // to SYMBOL_CHARSET.
    for (FT_Int i = 0; i < face->num_charmaps; ++i) {
        const FT_CharMap map = face->charmaps[i];
        if (map->platform_id == TT_PLATFORM_MICROSOFT && map->encoding_id == TT_MS_ID_SYMBOL_CS) info.symbol = true;
    }
    if (info.symbol) {
        info.codePageRange[0] |= 1u << 31;
        return;
    }
    // Otherwise, one character per script is probed: a face that maps 'A' and U+0391 but not
    // U+0411 gets bits 0 and 3, ANSI and Greek.
    if (FT_Get_Char_Index(face, u'A') != 0) info.codePageRange[0] |= 1u << 0;
    if (FT_Get_Char_Index(face, 0x0411) != 0) info.codePageRange[0] |= 1u << 2;  // Cyrillic
    if (FT_Get_Char_Index(face, 0x0391) != 0) info.codePageRange[0] |= 1u << 3;  // Greek
}

// The OS/2 ulCodePageRange1 bit of each charset.
struct CharsetBit {
    BYTE charset;
    int bit;
};
// Charsets() returns charsets in this order, so ANSI comes first; a charset not listed here is
// never reported.
constexpr CharsetBit kCharsetBits[] = {
    {ANSI_CHARSET, 0},         {EASTEUROPE_CHARSET, 1}, {RUSSIAN_CHARSET, 2},  {GREEK_CHARSET, 3},
    {TURKISH_CHARSET, 4},      {HEBREW_CHARSET, 5},     {ARABIC_CHARSET, 6},   {BALTIC_CHARSET, 7},
    {VIETNAMESE_CHARSET, 8},   {THAI_CHARSET, 16},      {SHIFTJIS_CHARSET, 17}, {GB2312_CHARSET, 18},
    {HANGUL_CHARSET, 19},      {CHINESEBIG5_CHARSET, 20}, {JOHAB_CHARSET, 21}, {SYMBOL_CHARSET, 31},
};

}  // namespace

std::vector<BYTE> FontFaceInfo::Charsets() const {
    std::vector<BYTE> charsets;
    for (const auto& entry : kCharsetBits)
        if (codePageRange[0] & (1u << entry.bit)) charsets.push_back(entry.charset);
    return charsets;
}

bool FontFaceInfo::CoversCharset(BYTE charset) const {
    // DEFAULT_CHARSET matches any face, and a charset missing from the table matches none.
    if (charset == DEFAULT_CHARSET) return true;
    for (const auto& entry : kCharsetBits)
        if (entry.charset == charset) return (codePageRange[0] & (1u << entry.bit)) != 0;
    return false;
}

std::recursive_mutex& FreeTypeLock() {
    static std::recursive_mutex lock;
    return lock;
}

FT_Library FreeTypeLibrary() {
    // Made once and kept for the life of the process: faces made from it may
    // live in objects destroyed at exit.
    static FT_Library library = [] {
        FT_Library made = nullptr;
        // A failed init leaves null for the life of the process, so every later caller gets null
        // too.
        if (FT_Init_FreeType(&made) != 0) made = nullptr;
        return made;
    }();
    return library;
}

FT_Face NewFreeTypeFace(const FontFile& file, ULONG index) {
    FT_Library library = FreeTypeLibrary();
    if (!library || file.Bytes().empty()) return nullptr;
    FT_Face face = nullptr;
    if (FT_New_Memory_Face(library, file.Bytes().data(), FT_Long(file.Bytes().size()), FT_Long(index), &face) != 0)
        return nullptr;
    return face;
}

std::shared_ptr<const FontFile> FontFile::Open(const std::filesystem::path& hostPath, DWORD* error) {
    std::error_code ec;
    // Any failure to size the file, whatever its cause, is reported as ERROR_FILE_NOT_FOUND.
    const auto size = std::filesystem::file_size(hostPath, ec);
    if (ec) {
        if (error) *error = ERROR_FILE_NOT_FOUND;
        return nullptr;
    }
    if (size == 0 || size > kMaxFontFileSize) {
        if (error) *error = ERROR_INVALID_DATA;
        return nullptr;
    }
    std::vector<BYTE> bytes(size);
    std::ifstream in(hostPath, std::ios::binary);
    // A read that stops short of `size` bytes, as when the file shrank after it was sized, fails
    // with ERROR_READ_FAULT.
    if (!in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(size))) {
        if (error) *error = ERROR_READ_FAULT;
        return nullptr;
    }
    return FromBytes(std::move(bytes), error);
}

std::shared_ptr<const FontFile> FontFile::FromBytes(std::vector<BYTE> bytes, DWORD* error) {
    // The vector moves into shared storage first, so the span taken next points at bytes the
    // FontFile keeps alive through storage_.
    auto owned = std::make_shared<const std::vector<BYTE>>(std::move(bytes));
    const std::span<const BYTE> view(owned->data(), owned->size());
    return Load(std::move(owned), view, error);
}

namespace {

// A read-only mapping of a whole file, unmapped with its last owner.
struct FileMapping {
    void* address = MAP_FAILED;
    size_t size = 0;
    ~FileMapping() {
        if (address != MAP_FAILED) munmap(address, size);
    }
};

}  // namespace

std::shared_ptr<const FontFile> FontFile::MapUnchanging(const std::filesystem::path& hostPath, DWORD* error) {
    const int fd = open(hostPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (error) *error = ERROR_FILE_NOT_FOUND;
        return nullptr;
    }
    struct stat info {};
    auto mapping = std::make_shared<FileMapping>();
    // A failed fstat, an empty file or a file larger than kMaxFontFileSize leaves address at
    // MAP_FAILED, which is reported below as ERROR_INVALID_DATA.
    if (fstat(fd, &info) == 0 && info.st_size > 0 && uint64_t(info.st_size) <= kMaxFontFileSize) {
        mapping->size = size_t(info.st_size);
        mapping->address = mmap(nullptr, mapping->size, PROT_READ, MAP_PRIVATE, fd, 0);
    }
    // The descriptor can be closed once mmap has run; the mapping stays valid until munmap in
    // ~FileMapping.
    close(fd);
    if (mapping->address == MAP_FAILED) {
        if (error) *error = ERROR_INVALID_DATA;
        return nullptr;
    }
    const std::span<const BYTE> view(static_cast<const BYTE*>(mapping->address), mapping->size);
    return Load(std::move(mapping), view, error);
}

std::shared_ptr<const FontFile> FontFile::Load(std::shared_ptr<const void> storage, std::span<const BYTE> bytes,
                                               DWORD* error) {
    std::shared_ptr<FontFile> file(new FontFile());
    file->storage_ = std::move(storage);
    file->bytes_ = bytes;
    // The size limit is checked here as well, for bytes handed in by FromBytes; a file that fails
    // any check is dropped and never takes an id.
    if (file->bytes_.size() > kMaxFontFileSize || !file->ReadDirectory() || !file->ReadFaces()) {
        if (error) *error = ERROR_INVALID_DATA;
        return nullptr;
    }
    file->id_ = nextFileId++;
    return file;
}

bool FontFile::ReadDirectory() {
    const std::span<const BYTE> b = bytes_;
    if (b.size() < 12) return false;
    // A collection header holds the tag, a version, the face count at byte 8 and one 32-bit
    // directory offset per face from byte 12.
    if (BigEndian32(b, 0) == FontTag("ttcf")) {
        collection_ = true;
        const uint32_t count = BigEndian32(b, 8);
        // The count must fit in the bytes after the header: a 20-byte file allows at most (20 -
        // 12) / 4 = 2 offsets.
        if (count == 0 || count > (b.size() - 12) / 4) return false;
        for (uint32_t i = 0; i < count; ++i) faceOffsets_.push_back(BigEndian32(b, 12 + 4 * i));
    } else {
        faceOffsets_.push_back(0);
    }
    // Every face's directory lies inside the file, and so does every table it lists.
    for (const ULONG offset : faceOffsets_) {
        // Each face needs a 12-byte offset table, and the table count at +4 must fit the 16-byte
        // records that follow it.
        if (offset > b.size() || b.size() - offset < 12) return false;
        const uint16_t tables = BigEndian16(b, offset + 4);
        if (tables > (b.size() - offset - 12) / 16) return false;
        for (uint16_t t = 0; t < tables; ++t) {
            const size_t entry = offset + 12 + 16 * size_t(t);
            // The sum is taken in 64 bits: start 0xFFFFFFF0 with length 0x20 gives 0x100000010,
            // which exceeds any file, instead of wrapping to 0x10.
            const uint64_t start = BigEndian32(b, entry + 8), length = BigEndian32(b, entry + 12);
            if (start + length > b.size()) return false;
        }
    }
    return true;
}

bool FontFile::ReadFaces() {
    // The FreeType lock is held for every face made and dropped here, and across the
    // FaceNameString calls.
    std::lock_guard lock(FreeTypeLock());
    for (ULONG index = 0; index < faceOffsets_.size(); ++index) {
        FT_Face face = NewFreeTypeFace(*this, index);
        if (!face) return false;
        // A single face that FreeType refuses, or that is not a scalable sfnt with glyphs, rejects
        // the whole file.
        if (!FT_IS_SFNT(face) || !FT_IS_SCALABLE(face) || face->num_glyphs <= 0) {
            FT_Done_Face(face);
            return false;
        }
        FontFaceInfo info;
        info.index = index;
        info.family = FaceNameString(*this, index, kNameFamily);
        // When the name table gives no family, FreeType's family name is widened to UTF-16 one
        // byte at a time.
        if (info.family.empty() && face->family_name)
            for (const char* c = face->family_name; *c; ++c) info.family.push_back(char16_t(uint8_t(*c)));
        info.style = FaceNameString(*this, index, kNameSubfamily);
        info.fullName = FaceNameString(*this, index, kNameFull);
        info.unitsPerEm = face->units_per_EM;
        info.trueTypeOutlines = !Table(index, FontTag("glyf")).empty();
        const auto* post = static_cast<const TT_Postscript*>(FT_Get_Sfnt_Table(face, FT_SFNT_POST));
        info.fixedPitch = post ? post->isFixedPitch != 0 : FT_IS_FIXED_WIDTH(face);
        const auto* head = static_cast<const TT_Header*>(FT_Get_Sfnt_Table(face, FT_SFNT_HEAD));
        const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
        // An OS/2 version of 0xFFFF is taken as no OS/2 table, and head's macStyle is used
        // instead: bit 0 for bold, bit 1 for italic.
        if (os2 && os2->version != 0xFFFF) {
            info.weight = os2->usWeightClass ? os2->usWeightClass : FW_NORMAL;
            info.fsSelection = os2->fsSelection;
            info.italic = (os2->fsSelection & 0x0201) != 0;  // ITALIC or OBLIQUE
            info.bold = (os2->fsSelection & 0x0020) != 0;
            std::copy(os2->panose, os2->panose + 10, info.panose);
            // Code page ranges are read only from OS/2 version 1 and later; version 0 leaves them
            // zero, so the cmap is probed below.
            if (os2->version >= 1) {
                info.codePageRange[0] = os2->ulCodePageRange1;
                info.codePageRange[1] = os2->ulCodePageRange2;
            }
        } else if (head) {
            info.bold = (head->Mac_Style & 1) != 0;
            info.italic = (head->Mac_Style & 2) != 0;
            info.weight = info.bold ? FW_BOLD : FW_NORMAL;
        }
        // The symbol flag is taken from the cmap even when OS/2 gives code pages, so such a face
        // is still marked as a symbol face.
        for (FT_Int i = 0; i < face->num_charmaps; ++i)
            if (face->charmaps[i]->platform_id == TT_PLATFORM_MICROSOFT &&
                face->charmaps[i]->encoding_id == TT_MS_ID_SYMBOL_CS)
                info.symbol = true;
        if (info.codePageRange[0] == 0 && info.codePageRange[1] == 0) CodePagesFromCmap(face, info);
        // A face with no OS/2 table keeps a zero PANOSE, so it is FF_DONTCARE unless fixed pitch
        // makes it FF_MODERN.
        info.familyClass = FamilyClass(info.panose, info.fixedPitch);
        FT_Done_Face(face);
        faces_.push_back(std::move(info));
    }
    return !faces_.empty();
}

std::span<const BYTE> FontFile::Table(ULONG face, uint32_t tag) const {
    // ReadDirectory has already placed every directory and table inside the file, so these reads
    // and the subspan stay in range; the first record with the tag wins.
    if (face >= faceOffsets_.size()) return {};
    const std::span<const BYTE> b = bytes_;
    const size_t offset = faceOffsets_[face];
    const uint16_t tables = BigEndian16(b, offset + 4);
    for (uint16_t t = 0; t < tables; ++t) {
        const size_t entry = offset + 12 + 16 * size_t(t);
        if (BigEndian32(b, entry) == tag) return b.subspan(BigEndian32(b, entry + 8), BigEndian32(b, entry + 12));
    }
    return {};
}

ULONG FontFile::FaceOffset(ULONG face) const { return face < faceOffsets_.size() ? faceOffsets_[face] : 0; }

}  // namespace w32
