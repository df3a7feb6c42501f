/*
 * Opens a file of the machine folder, refusing anything but a plain file.
 */
#include "machine/plainfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace w32 {

int OpenPlainFile(const std::filesystem::path& path, int flags) {
    // O_NONBLOCK keeps a pipe from blocking the open, and O_NOFOLLOW makes a final-component link
    // fail.
    const int fd = open(path.c_str(), flags | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW, 0644);
    if (fd < 0) return -1;
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        return -1;
    }
    return fd;
}

}  // namespace w32
