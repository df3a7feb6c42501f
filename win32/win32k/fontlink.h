// Font linking: the faces that draw the characters a face lacks, as the
// machine's FontLink\SystemLink key names them. A value is named after a
// face (the name a program asked for, or an installed family) and holds
// REG_MULTI_SZ entries "file,Face Name[,...]", tried in order; an entry
// without a face name names none here and is passed over.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace w32 {

// The linked face names for a face name (compared without regard to case),
// in the order they are tried; none when the key has no value for it. The
// key is read again once the current machine has changed.
std::vector<std::u16string> LinkedFaceNames(std::u16string_view faceName);

}  // namespace w32
