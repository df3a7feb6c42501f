/*
 * Holds the table of printer-resident fonts, the helpers that get and set an entry's replacement,
 * and the building of the list from the installed fonts. An entry's name and its replacement share
 * the Units array: the replacement is the single unit at FONTSUB_RESIDENT_INDEX, 0 for none,
 * otherwise the resident font's 1-based index. BuildFontList gathers the vertical face names and
 * the full names of the files in the fonts folder, cut to an entry's length, sorted and made
 * unique. MatchResidentFonts then gives each name that equals a resident font's name that font's
 * index.
 */
#include "ui/ui/pages/fontsublist.h"

#include <algorithm>
#include <new>
#include <string>

#include "ui/ui/fontfacelist.h"
#include "ui/ui/pages/truetypenames.h"

namespace {

// The printer-resident fonts in the order of their indexes (1 first); the
// names are the printer's own, spelling included.
constexpr const char16_t* kResidentFonts[FONTSUB_RESIDENT_COUNT] = {
    u"Albertus Extra Bold", u"Albertus Medium", u"Antique Olive", u"Antique Olive Bold", u"Antique Olive Italic",
    u"Arial", u"Arial Bold", u"Arial Bold Italic", u"Arial Italic", u"CG Omega", u"CG Omega Bold",
    u"CG Omega Bold Italic", u"CG Omega Italic", u"CG Times", u"CG Times Bold", u"CG Times Bold Italic",
    u"CG Times Italic", u"Clarendon Condencsed", u"Coronet", u"Courier", u"Courier Bold", u"Courier Bold Italic",
    u"Courier Italic", u"CourierPS", u"CourierPS Bold", u"CourierPS Bold Oblique", u"CourierPS Oblique",
    u"Garamond", u"Garamond Bold", u"Garamond Bold Italic", u"Garamond Italic", u"Helvetica", u"Helvetica Bold",
    u"Helvetica Bold Oblique", u"Helvetica Narrow", u"Helvetica Narrow Bold", u"Helvetica Narrow Bold Oblique",
    u"Helvetica Narrow Oblique", u"Helvetica Oblique", u"HP David", u"HP David Bold", u"HP Miryam",
    u"HP Miryam Bold", u"HP Miryam Italic", u"HP Narkis Tam", u"HP Narkis Tam Bold",
    u"ITC Avant Garde Gothic Book", u"ITC Avant Garde Gothic Book Oblique", u"ITC Avant Garde Gothic Demi",
    u"ITC Avant Garde Gothic Demi Oblique", u"ITC Bookman Demi", u"ITC Bookman Demi Italic", u"ITC Bookman Light",
    u"ITC Bookman light Italic", u"ITC Zapf Chancery Medium Italic", u"ITC Zapf Dingbats", u"Koufi",
    u"Koufi Bold", u"Letter Gothic", u"Letter Gothic Bold", u"Letter Gothic Italic", u"Marigold", u"Naskh",
    u"Naskh Bold", u"New Century Schoolbook Bold", u"New Century Schoolbook Bold Italic",
    u"New Century Schoolbook Italic", u"New Century Schoolbook Roman", u"Palatino Bold", u"Palatino Bold Italic",
    u"Palatino Italic", u"Palatino Roman", u"Ryadh", u"Ryadh Bold", u"Symbol PS", u"Symbol TT", u"Times Bold",
    u"Times Bold Italic", u"Times Italic", u"Times New Roman", u"Times New Roman Bold",
    u"Times New Roman Bold Italic", u"Times New Roman Italic", u"Times Roman", u"Univers Bold",
    u"Univers Bold Italic", u"Univers Condensed", u"Univers Condensed Bold", u"Univers Condensed Bold Italic",
    u"Univers Condensed Italic", u"Univers Medium", u"Univers Medium Italic", u"Wingdings",
};

// The entry starts all zero; lstrcpynW copies at most FONTSUB_FACE_CHARS - 1 units and always ends
// the name.
FontSubstitutionEntry EntryFor(const std::u16string& name) {
    FontSubstitutionEntry entry{};
    lstrcpynW(entry.Units, name.c_str(), FONTSUB_FACE_CHARS);
    return entry;
}

// The names of the list: the vertical faces in both forms and the full names
// of the font files, sorted, each once.
std::vector<std::u16string> InstalledFontNames(const std::vector<FontFace>& faces) {
    std::vector<std::u16string> names;
    for (const FontFace& face : faces) {
        // Only TrueType faces starting with '@' are taken here; other screen faces reach the list
        // only through the font files.
        if (face.kind != FONT_FACE_TRUETYPE || face.name[0] != u'@') continue;
        names.emplace_back(face.name);
        // face.name + 1 skips the '@', so "@Name" adds both "@Name" and "Name".
        names.emplace_back(face.name + 1);
    }
    WCHAR windows[MAX_PATH];
    const UINT length = GetWindowsDirectoryW(windows, MAX_PATH);
    // GetWindowsDirectoryW returns 0 on failure and the size it needs when MAX_PATH is too small;
    // in either case the folder is skipped.
    if (length && length < MAX_PATH) {
        const std::u16string folder = std::u16string(windows) + u"\\Fonts\\";
        WIN32_FIND_DATAW found;
        HANDLE search = FindFirstFileW((folder + u"*.*").c_str(), &found);
        if (search != INVALID_HANDLE_VALUE) {
            do {
                if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
                // Every file is passed, not only TrueType ones; ReadTrueTypeFullNames appends the
                // names it finds to the same vector.
                ReadTrueTypeFullNames((folder + found.cFileName).c_str(), &names);
            } while (FindNextFileW(search, &found));
            FindClose(search);
        }
    }
    // Names longer than an entry holds are compared as the entry keeps them.
    for (auto& name : names)
        if (name.size() >= FONTSUB_FACE_CHARS) name.resize(FONTSUB_FACE_CHARS - 1);
    // Empty names are removed before sorting.
    names.erase(std::remove(names.begin(), names.end(), std::u16string()), names.end());
    // The sort compares code units, so upper case comes before lower case: "Zapf" sorts before
    // "arial".
    std::sort(names.begin(), names.end());
    // unique relies on the sort to put equal names side by side, including names that became equal
    // when cut.
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

}  // namespace

LPCWSTR ResidentFontName(UINT index) {
    // Index 0, and anything past the table, yields null; ReplacementText shows these as none.
    return index >= 1 && index <= FONTSUB_RESIDENT_COUNT ? kResidentFonts[index - 1] : nullptr;
}

UINT EntryReplacement(const FontSubstitutionEntry& entry) { return entry.Units[FONTSUB_RESIDENT_INDEX]; }

void SetEntryReplacement(FontSubstitutionEntry* entry, UINT index) {
    // An index past the table is stored as 0, so the slot never names a font the table lacks.
    entry->Units[FONTSUB_RESIDENT_INDEX] = WCHAR(index <= FONTSUB_RESIDENT_COUNT ? index : 0);
}

void MatchResidentFonts(FontSubstitutionEntries* list) {
    if (!list) return;
    for (FontSubstitutionEntry& entry : *list)
        for (UINT index = 1; index <= FONTSUB_RESIDENT_COUNT; ++index)
            if (lstrcmpW(entry.Units, kResidentFonts[index - 1]) == 0) SetEntryReplacement(&entry, index);
}

BOOL BuildFontList(FontSubstitutionEntries* list) {
    if (!list) return FALSE;
    const std::vector<FontFace> faces = GetFontFaces();
    try {
        const std::vector<std::u16string> names = InstalledFontNames(faces);
        FontSubstitutionEntries built;
        built.reserve(names.size());
        for (const auto& name : names) built.push_back(EntryFor(name));
        // The list is built aside and swapped in, so a failure during building leaves the caller's
        // list untouched until the fallback.
        list->swap(built);
        return TRUE;
    } catch (const std::bad_alloc&) {
    }
    // Without the memory for the whole list: the screen's TrueType faces.
    try {
        list->clear();
        for (const FontFace& face : faces)
            if (face.kind == FONT_FACE_TRUETYPE) list->push_back(EntryFor(face.name));
        return TRUE;
    } catch (const std::bad_alloc&) {
        // Both attempts failed, so the list is left empty.
        list->clear();
        return FALSE;
    }
}
