// The token objects behind the handles OpenProcessToken gives.
#pragma once
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "kernel32/handles.h"
#include "machine/accounts.h"

namespace w32::sec {

// A snapshot of the logged-on user's token when it was opened; only the
// privileges are read as the process has them now.
class TokenObject final : public KernelObject {
public:
    DWORD access = 0;  // TOKEN_* rights, generic rights mapped
    std::u16string user;
    std::u16string owner;
    std::vector<TokenGroupEntry> groups;
    TOKEN_ELEVATION_TYPE elevationType = TokenElevationTypeDefault;
    bool elevated = false;
};

std::shared_ptr<TokenObject> MakeToken(DWORD access);
// Null when the handle is no token.
std::shared_ptr<TokenObject> FindToken(HANDLE handle);

}  // namespace w32::sec
