// Reads /proc/<pid>/stat: after the command in parentheses (which may hold
// blanks and parentheses itself, so the last ')' ends it) come the state
// (field 3) and, as field 22, the start time.
#include "machine/hostprocess.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace w32 {

uint64_t HostProcessStart(pid_t pid) {
    if (pid <= 0) return 0;
    char path[32];
    std::snprintf(path, sizeof(path), "/proc/%d/stat", int(pid));
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    char text[1024];
    const ssize_t length = read(fd, text, sizeof(text) - 1);
    close(fd);
    if (length <= 0) return 0;
    text[length] = 0;
    const char* field = std::strrchr(text, ')');
    if (!field || field[1] != ' ') return 0;
    field += 2;  // field 3, the state
    if (*field == 'Z' || *field == 'X') return 0;
    for (int number = 3; number < 22; ++number) {
        field = std::strchr(field, ' ');
        if (!field) return 0;
        ++field;
    }
    char* end = nullptr;
    const unsigned long long start = std::strtoull(field, &end, 10);
    return end != field ? uint64_t(start) + 1 : 0;  // + 1: a process started at tick 0 is still not 0
}

pid_t OwnProcessId() {
    static const pid_t id = getpid();
    return id;
}

uint64_t OwnProcessStart() {
    static const uint64_t start = HostProcessStart(getpid());
    return start;
}

}  // namespace w32
