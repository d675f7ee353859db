// The data files are read through the C library's streams. Only a regular file
// is taken: reading a folder fails late and strangely (ftell gives 2^63 - 1),
// and opening a FIFO blocks until something writes to it. The name is looked
// at before opening, so that no device is ever opened, and the open file again,
// so that nothing swapped in between is taken either.
#include "platform/platform.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

std::FILE* openDataFile(const char* name, const char* mode) {
    struct stat info;
    if (stat(name, &info) != 0) {
        return nullptr;
    }
    if (!S_ISREG(info.st_mode)) {
        errno = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
        return nullptr;
    }
    const int fd = open(name, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        return nullptr;
    }
    // Reads of a regular file never wait; the flag was only for the open.
    const int flags = fcntl(fd, F_GETFL);
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || flags < 0 ||
        fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        close(fd);
        errno = EINVAL;
        return nullptr;
    }
    std::FILE* file = fdopen(fd, mode);
    if (file == nullptr) {
        close(fd);
    }
    return file;
}

} // namespace platform
