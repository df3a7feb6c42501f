/*
 * Splits a command line into the program and its words, and quotes a single word so that the word
 * loop of SplitCommandLine reads it back unchanged. SplitCommandLine walks the line once with one
 * index, `i`, shared by the pass for the program and the loop for the other words.
 * QuoteCommandWord counts each run of backslashes and writes it only once it sees what follows the
 * run.
 */
#include "machine/commandwords.h"

namespace w32 {

std::vector<std::u16string> SplitCommandLine(std::u16string_view line) {
    std::vector<std::u16string> words;
    size_t i = 0;
    // The program.
    std::u16string program;
    if (i < line.size() && line[i] == u'"') {
        ++i;
        while (i < line.size() && line[i] != u'"') program += line[i++];
        // Skips the closing mark; a program with no closing mark takes the rest of the line.
        if (i < line.size()) ++i;
    } else {
        while (i < line.size() && line[i] != u' ' && line[i] != u'\t') program += line[i++];
    }
    // The program is always pushed, even when empty, so an empty line gives one empty word.
    words.push_back(program);
    for (;;) {
        while (i < line.size() && (line[i] == u' ' || line[i] == u'\t')) ++i;
        if (i >= line.size()) break;
        std::u16string word;
        bool quoted = false;
        while (i < line.size()) {
            const char16_t c = line[i];
            if (!quoted && (c == u' ' || c == u'\t')) break;
            // A run of backslashes is counted first because its meaning depends on what follows
            // it: three then a mark give one backslash and a literal mark, and `i` moves past the
            // mark; four give two backslashes and leave the mark for the toggle below.
            if (c == u'\\') {
                size_t count = 0;
                while (i < line.size() && line[i] == u'\\') ++count, ++i;
                if (i < line.size() && line[i] == u'"') {
                    word.append(count / 2, u'\\');
                    if (count % 2) {
                        word += u'"';
                        ++i;
                    }
                } else {
                    word.append(count, u'\\');
                }
                continue;
            }
            if (c == u'"') {
                // Inside a quoted part, a doubled mark gives one mark and the part stays open, so
                // "a""b" gives a"b.
                if (quoted && i + 1 < line.size() && line[i + 1] == u'"') {
                    word += u'"';
                    i += 2;
                    continue;
                }
                // A quoted part that is never closed runs to the end of the line, taking blanks
                // with it.
                quoted = !quoted;
                ++i;
                continue;
            }
            word += c;
            ++i;
        }
        words.push_back(word);
    }
    return words;
}

std::u16string QuoteCommandWord(std::u16string_view word) {
    // An empty word is quoted, because bare it would give no word at all.
    if (!word.empty() && word.find_first_of(u" \t\"") == std::u16string_view::npos) return std::u16string(word);
    std::u16string quoted = u"\"";
    size_t backslashes = 0;
    for (char16_t c : word) {
        if (c == u'\\') {
            ++backslashes;
            continue;
        }
        // Backslashes before a mark are doubled, and the mark escaped.
        quoted.append(c == u'"' ? 2 * backslashes + 1 : backslashes, u'\\');
        backslashes = 0;
        quoted += c;
    }
    quoted.append(2 * backslashes, u'\\');  // before the closing mark
    quoted += u'"';
    return quoted;
}

}  // namespace w32
