// Reading OPENFILENAMEW's filter pairs and matching names against them
// (filefilter.h).
#include "comdlg32/filefilter.h"

#include "kernel32/wildcard.h"

namespace w32 {

std::vector<std::u16string> SplitPatterns(std::u16string_view text) {
    std::vector<std::u16string> patterns;
    size_t at = 0;
    // The loop runs while at is at most the size, so the piece after the last semicolon is also
    // taken: "*.bmp; *.dib" gives "*.bmp" and " *.dib", which is then trimmed.
    while (at <= text.size()) {
        size_t end = text.find(u';', at);
        if (end == std::u16string_view::npos) end = text.size();
        std::u16string_view part = text.substr(at, end - at);
        while (!part.empty() && part.front() == u' ') part.remove_prefix(1);
        while (!part.empty() && part.back() == u' ') part.remove_suffix(1);
        // Empty pieces, as from ";;" or only spaces, are dropped, so such a text yields no
        // patterns.
        if (!part.empty()) patterns.emplace_back(part);
        at = end + 1;
    }
    return patterns;
}

std::vector<FileFilter> ReadFilters(LPCWSTR filter) {
    std::vector<FileFilter> filters;
    if (!filter) return filters;
    // The strings in turn, each read within what is left of the limit.
    size_t used = 0;
    auto next = [&](std::u16string& out) {
        out.clear();
        while (used < kLongestFilter && filter[used]) out.push_back(filter[used++]);
        // Hitting the limit before a terminator ends the list, dropping the pair being read.
        if (used >= kLongestFilter) return false;
        ++used;  // the terminator
        // An empty string ends the list: an empty description stops reading, and an empty pattern
        // drops its description.
        return !out.empty();
    };
    std::u16string description, pattern;
    while (next(description) && next(pattern)) filters.push_back(FileFilter{description, SplitPatterns(pattern)});
    return filters;
}

bool MatchesAny(std::u16string_view name, const std::vector<std::u16string>& patterns) {
    // An empty list of patterns matches no name.
    for (const std::u16string& pattern : patterns)
        if (files::MatchesPattern(name, pattern)) return true;
    return false;
}

}  // namespace w32
