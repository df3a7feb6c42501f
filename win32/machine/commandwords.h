// A Windows command line split into its words, as the shell
// (CommandLineToArgvW) and the C runtime split it. The first word, the
// program, ends at the first blank or tab, or, when it starts with a
// quotation mark, at the next one, with no other rule. In the rest, blanks
// and tabs outside quotation marks separate words; 2n backslashes before a
// quotation mark give n backslashes and the mark opens or closes a quoted
// part, 2n+1 give n and a literal mark; two marks inside a quoted part give
// one literal mark; other backslashes are themselves.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace w32 {

std::vector<std::u16string> SplitCommandLine(std::u16string_view line);

// A word as a command line carries it: as it is when it has no blank, tab
// or quotation mark (and is not empty), else in quotation marks with the
// backslashes and marks escaped so that SplitCommandLine gives it back.
std::u16string QuoteCommandWord(std::u16string_view word);

}  // namespace w32
