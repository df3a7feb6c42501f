/*
 * Runs a rundll32 command line inside the calling process. Arguments drops the program word, and
 * RunRundll32 splits what is left into the DLL, the entry name and the remaining text. It then
 * loads the DLL, calls "entryW" with the text as it is, or else "entry" with the text converted
 * through the ANSI code page, and frees the DLL. Every refusal goes through Refuse, which logs it
 * and hands back the error as the program's exit code. NewInProcessProgramId keeps one counter for
 * the whole process.
 */
#include "kernel32/rundll32.h"

#include <atomic>
#include <string>

#include "machine/debuglog.h"
#include "machine/unicode.h"

namespace w32 {

namespace {

using WideEntry = void(CALLBACK*)(HWND, HINSTANCE, LPWSTR, int);
using NarrowEntry = void(CALLBACK*)(HWND, HINSTANCE, LPSTR, int);

// Only a space or a tab separates words; other whitespace stays part of a word.
bool IsBlank(char16_t c) { return c == u' ' || c == u'\t'; }

// The text after the command line's first word (the program).
std::u16string Arguments(const std::u16string& line) {
    // Leading blanks go first. A quoted program word then ends at its closing quote, and an
    // unquoted one at the next blank. For example, "\"C:\\a b\\rundll32.exe\" x.dll,Run hi" gives
    // "x.dll,Run hi". A quote that never closes swallows the whole line and leaves no arguments.
    size_t i = 0;
    while (i < line.size() && IsBlank(line[i])) ++i;
    if (i < line.size() && line[i] == u'"') {
        const size_t close = line.find(u'"', i + 1);
        i = close == std::u16string::npos ? line.size() : close + 1;
    } else {
        while (i < line.size() && !IsBlank(line[i])) ++i;
    }
    while (i < line.size() && IsBlank(line[i])) ++i;
    return line.substr(i);
}

// Returns the error it logs, so a caller can refuse with a single return statement.
DWORD Refuse(const std::u16string& what, DWORD error) {
    DebugLogAppend("rundll32: " + ToUtf8(what) + ": error " + std::to_string(error) + "\n");
    return error;
}

}  // namespace

DWORD NewInProcessProgramId() {
    // fetch_add hands out the value it had before adding, so the first id is 0x40000000 and each
    // later one is four higher.
    static std::atomic<DWORD> next{0x40000000};
    return next.fetch_add(4);
}

DWORD RunRundll32(const std::u16string& commandLine, const STARTUPINFOW* startup) {
    const std::u16string arguments = Arguments(commandLine);
    // The DLL name ends at the first comma or blank. For example, "x.dll,Run a b" gives the DLL
    // "x.dll", the entry "Run" and the text "a b".
    const size_t dllEnd = arguments.find_first_of(u", \t");
    std::u16string dll = arguments.substr(0, dllEnd);
    size_t at = dllEnd == std::u16string::npos ? arguments.size() : dllEnd + 1;
    while (at < arguments.size() && IsBlank(arguments[at])) ++at;
    const size_t entryEnd = arguments.find_first_of(u" \t", at);
    // When no blank follows the entry, npos takes the entry to the end and leaves the text empty.
    const std::u16string entry = arguments.substr(at, entryEnd == std::u16string::npos ? entryEnd : entryEnd - at);
    at = entryEnd == std::u16string::npos ? arguments.size() : entryEnd;
    while (at < arguments.size() && IsBlank(arguments[at])) ++at;
    std::u16string rest = arguments.substr(at);
    // Quotes are stripped only when they wrap the whole DLL name.
    if (dll.size() >= 2 && dll.front() == u'"' && dll.back() == u'"') dll = dll.substr(1, dll.size() - 2);
    if (dll.empty() || entry.empty()) return Refuse(u"no DLL and entry point in \"" + commandLine + u"\"", ERROR_INVALID_PARAMETER);

    HMODULE module = LoadLibraryW(dll.c_str());
    if (!module) return Refuse(dll, GetLastError());
    // The show command comes from the startup info only when STARTF_USESHOWWINDOW is set.
    const int show = startup && (startup->dwFlags & STARTF_USESHOWWINDOW) ? startup->wShowWindow : SW_SHOWDEFAULT;
    const std::string name = ToUtf8(entry);
    DWORD code = ERROR_SUCCESS;
    // The wide export is preferred. rest.data() is writable, as LPWSTR requires, and stays alive
    // for the whole call.
    if (auto wide = reinterpret_cast<WideEntry>(GetProcAddress(module, (name + "W").c_str()))) {
        wide(nullptr, module, rest.data(), show);
    } else if (auto narrow = reinterpret_cast<NarrowEntry>(GetProcAddress(module, name.c_str()))) {
        // Three bytes for each UTF-16 unit plus one for the NUL leaves room for every unit in a
        // multibyte code page. With a length of -1 the result counts the NUL, and that NUL is
        // dropped; a failed conversion leaves the text empty.
        std::string text(size_t(rest.size()) * 3 + 1, '\0');
        const int length = WideCharToMultiByte(CP_ACP, 0, rest.c_str(), -1, text.data(), int(text.size()), nullptr,
                                               nullptr);
        text.resize(length > 0 ? size_t(length - 1) : 0);
        narrow(nullptr, module, text.data(), show);
    } else {
        code = Refuse(dll + u"," + entry, ERROR_PROC_NOT_FOUND);
    }
    // The DLL is freed only after the entry returns. The exit code stays 0 whatever the entry did.
    FreeLibrary(module);
    return code;
}

}  // namespace w32
