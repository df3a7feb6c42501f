/*
 * Reads and writes the user's font-substitution file as a raw image: FONTSUB_HEADER_BYTES holding
 * the entry count as a UINT32, then the entries' bytes exactly as they sit in the vector. Saving
 * builds the whole image in memory and hands it to WriteFileAtomically. Loading clears the list,
 * trusts the stored count only as far as the file size allows whole entries, and repairs each
 * entry's terminator and replacement as it is read.
 */
#include "ui/ui/pages/fontsubfile.h"

#include <cstring>
#include <new>
#include <vector>

#include "ui/ui/atomicfile.h"
#include "ui/ui/userfilepath.h"

BOOL GetFontSubstitutionFilePath(LPWSTR buffer) { return GetUserDriverFilePath(u"font.dat", buffer, FALSE); }

INT SaveFontSubstitutions(const FontSubstitutionEntries& list) {
    WCHAR path[MAX_PATH];
    if (!GetFontSubstitutionFilePath(path)) return 0;
    const UINT32 count = UINT32(list.size());
    const size_t bytes = FONTSUB_HEADER_BYTES + size_t(count) * sizeof(FontSubstitutionEntry);
    // WriteFileAtomically takes the length as a DWORD, so a larger image is refused.
    if (bytes > MAXDWORD) return 0;
    try {
        std::vector<BYTE> contents(bytes);
        std::memcpy(contents.data(), &count, FONTSUB_HEADER_BYTES);
        if (count) std::memcpy(contents.data() + FONTSUB_HEADER_BYTES, list.data(), bytes - FONTSUB_HEADER_BYTES);
        return WriteFileAtomically(path, contents.data(), DWORD(bytes), FILE_ATTRIBUTE_HIDDEN) ? 1 : 0;
    } catch (const std::bad_alloc&) {
        return 0;
    }
}

INT LoadFontSubstitutions(FontSubstitutionEntries* list) {
    if (!list) return 0;
    // Cleared first, so every failing path leaves an empty list.
    list->clear();
    WCHAR path[MAX_PATH];
    if (!GetFontSubstitutionFilePath(path)) return 0;
    HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                              nullptr);
    if (file == INVALID_HANDLE_VALUE) return 0;
    UINT32 count = 0;
    DWORD read = 0;
    LARGE_INTEGER size{};
    // A failed or short header read, or an unknown file size, reads as zero entries; the file
    // still counts as read and 1 is returned.
    if (!ReadFile(file, &count, FONTSUB_HEADER_BYTES, &read, nullptr) || read != FONTSUB_HEADER_BYTES ||
        !GetFileSizeEx(file, &size))
        count = 0;
    // Only the whole entries that follow the count are taken.
    const ULONGLONG held = size.QuadPart > FONTSUB_HEADER_BYTES
                               ? ULONGLONG(size.QuadPart - FONTSUB_HEADER_BYTES) / sizeof(FontSubstitutionEntry)
                               : 0;
    // Example: a count of 5 followed by two and a half entries' bytes gives held 2, so only 2
    // entries are read.
    if (count > held) count = UINT32(held);
    try {
        FontSubstitutionEntry entry;
        for (UINT32 i = 0; i < count; ++i) {
            // A short read ends the loop and keeps the entries read before it.
            if (!ReadFile(file, &entry, sizeof(entry), &read, nullptr) || read != sizeof(entry)) break;
            entry.Units[FONTSUB_FACE_CHARS - 1] = 0;
            if (EntryReplacement(entry) > FONTSUB_RESIDENT_COUNT) SetEntryReplacement(&entry, 0);
            list->push_back(entry);
        }
    } catch (const std::bad_alloc&) {
        // Running out of memory leaves no partial list, though 1 is still returned.
        list->clear();
    }
    CloseHandle(file);
    return 1;
}
