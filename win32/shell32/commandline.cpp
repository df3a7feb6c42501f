// CommandLineToArgvW: a command line split into its arguments as the
// Windows shell splits it (machine/commandwords.h has the rules). The
// result is one LocalAlloc block, the pointers first and the texts after
// them, freed with LocalFree.
#include <windows.h>
#include <shellapi.h>

#include <cstring>
#include <string>
#include <vector>

#include "machine/commandwords.h"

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
        words = w32::SplitCommandLine(lpCmdLine);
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
