// The shell link file (.lnk) in its documented binary form, written and read
// by the shell's link object.
//
// A file is the 76-byte header (its size 0x4C, the link class
// {00021401-0000-0000-C000-000000000046}, the link flags, the target's
// attributes, times and size, the icon index, show command and hot key),
// then, as the flags say, the LinkInfo structure (the target's volume, a
// fixed drive, and its local path in the ANSI code page and, when that
// cannot hold it, in UTF-16), the strings (description, working folder,
// arguments, icon location; each a count of UTF-16 units and the units), and
// the extra data, here only its terminal block. No ID list is written; one
// in a file read is skipped.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

namespace w32::shell {

// LinkFlags.
constexpr DWORD kHasLinkTargetIdList = 0x00000001;
constexpr DWORD kHasLinkInfo = 0x00000002;
constexpr DWORD kHasName = 0x00000004;
constexpr DWORD kHasRelativePath = 0x00000008;
constexpr DWORD kHasWorkingDir = 0x00000010;
constexpr DWORD kHasArguments = 0x00000020;
constexpr DWORD kHasIconLocation = 0x00000040;
constexpr DWORD kIsUnicode = 0x00000080;

struct ShellLinkData {
    std::u16string target;  // the local path of the target
    std::u16string description;
    std::u16string relativePath;
    std::u16string workingDirectory;
    std::u16string arguments;
    std::u16string iconLocation;
    int iconIndex = 0;
    int showCommand = SW_SHOWNORMAL;
    WORD hotkey = 0;
    DWORD fileAttributes = 0;
    FILETIME creation{};
    FILETIME access{};
    FILETIME write{};
    DWORD fileSize = 0;
};

std::vector<BYTE> EncodeShellLink(const ShellLinkData& link);
// False for bytes that are no shell link or run past their end.
bool DecodeShellLink(const std::vector<BYTE>& bytes, ShellLinkData& link);

}  // namespace w32::shell
