// Opening a file of the machine folder that another program may have put
// something else in the way of: a pipe under the file's name would make an
// ordinary open wait for a writer for ever, and a link or a folder is not
// ours to read or write.
#pragma once
#include <filesystem>

namespace w32 {

// Opens `path` with the open(2) `flags` (and 0644 when it is created),
// close-on-exec, without waiting and without following a link, and keeps it
// only when it is a plain file. The descriptor, or -1.
int OpenPlainFile(const std::filesystem::path& path, int flags);

}  // namespace w32
