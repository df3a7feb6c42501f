// CommandLineToArgvW: a command line split into its arguments as the
// Windows shell splits it. The first word, the program, ends at the first
// blank or tab, or, when it starts with a quotation mark, at the next one,
// with no other rule. In the rest, blanks and tabs outside quotation marks
// separate arguments; 2n backslashes before a quotation mark give n
// backslashes and the mark opens or closes a quoted part, 2n+1 give n and a
// literal mark; two marks inside a quoted part give one literal mark; other
// backslashes are themselves. The result is one LocalAlloc block, the
// pointers first and the texts after them, freed with LocalFree.
#include <windows.h>
#include <shellapi.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

std::vector<std::u16string> Split(std::u16string_view line) {
    std::vector<std::u16string> words;
    size_t i = 0;
    // The program.
    std::u16string program;
    if (i < line.size() && line[i] == u'"') {
        ++i;
        while (i < line.size() && line[i] != u'"') program += line[i++];
        if (i < line.size()) ++i;
    } else {
        while (i < line.size() && line[i] != u' ' && line[i] != u'\t') program += line[i++];
    }
    words.push_back(program);
    for (;;) {
        while (i < line.size() && (line[i] == u' ' || line[i] == u'\t')) ++i;
        if (i >= line.size()) break;
        std::u16string word;
        bool quoted = false;
        while (i < line.size()) {
            const char16_t c = line[i];
            if (!quoted && (c == u' ' || c == u'\t')) break;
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
                if (quoted && i + 1 < line.size() && line[i + 1] == u'"') {
                    word += u'"';
                    i += 2;
                    continue;
                }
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

}  // namespace

LPWSTR* WINAPI CommandLineToArgvW(LPCWSTR lpCmdLine, int* pNumArgs) {
    if (!pNumArgs) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    std::vector<std::u16string> words;
    if (!lpCmdLine || !*lpCmdLine) {
        // No text: the program's own path alone.
        WCHAR path[MAX_PATH];
        const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
        words.push_back(std::u16string(path, length < MAX_PATH ? length : 0));
    } else {
        words = Split(lpCmdLine);
    }
    size_t size = (words.size() + 1) * sizeof(LPWSTR);
    for (const auto& word : words) size += (word.size() + 1) * sizeof(WCHAR);
    auto* block = static_cast<BYTE*>(LocalAlloc(LMEM_FIXED, size));
    if (!block) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    auto* pointers = reinterpret_cast<LPWSTR*>(block);
    auto* text = reinterpret_cast<WCHAR*>(block + (words.size() + 1) * sizeof(LPWSTR));
    for (size_t i = 0; i < words.size(); ++i) {
        pointers[i] = text;
        std::memcpy(text, words[i].c_str(), (words[i].size() + 1) * sizeof(WCHAR));
        text += words[i].size() + 1;
    }
    pointers[words.size()] = nullptr;
    *pNumArgs = int(words.size());
    return pointers;
}
