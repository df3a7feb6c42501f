// The file types of an Open or Save As dialog: OPENFILENAMEW's lpstrFilter
// read into pairs, and a file name matched against a pair's patterns.
#pragma once
#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

namespace w32 {

struct FileFilter {
    std::u16string description;             // "Bitmaps (*.bmp)"
    std::vector<std::u16string> patterns;   // "*.bmp", "*.dib"
};

// The pairs of a filter: NUL-terminated description and pattern strings in
// turn, the list ending with an empty string (a description without its
// pattern is dropped). A pattern holds one or more patterns separated by
// semicolons, spaces around them ignored. The list is read for at most
// kLongestFilter characters, so that a list without its end cannot run on.
constexpr size_t kLongestFilter = 32768;
std::vector<FileFilter> ReadFilters(LPCWSTR filter);

// Splits "*.bmp; *.dib" into its patterns.
std::vector<std::u16string> SplitPatterns(std::u16string_view text);

// Whether a name matches one of the patterns, as FindFirstFileW matches
// (without regard to case; "*.*" matches every name).
bool MatchesAny(std::u16string_view name, const std::vector<std::u16string>& patterns);

}  // namespace w32
