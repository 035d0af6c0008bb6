#include "shell/open_beneath.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <iterator>

namespace shell {

int open_beneath(int at, const std::filesystem::path& relative, int flags, mode_t mode) {
    int folder = -1;  // the last folder opened here, closed when the walk moves on
    int fd = at;
    for (auto name = relative.begin(); name != relative.end() && fd >= 0; ++name) {
        const bool last = std::next(name) == relative.end();
        const int from = fd;
        fd = ::openat(from, name->c_str(), (last ? flags : O_RDONLY | O_DIRECTORY) | O_NOFOLLOW | O_CLOEXEC, mode);
        int error = errno;
        // A link where a folder was asked for reads as "not a folder": say it is a link.
        struct stat status {};
        if (fd < 0 && error == ENOTDIR && ::fstatat(from, name->c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISLNK(status.st_mode))
            error = ELOOP;
        if (folder >= 0) ::close(folder);
        folder = last ? -1 : fd;
        errno = error;
    }
    if (fd == at) {
        errno = ENOENT;  // no name to open
        return -1;
    }
    return fd;
}

}  // namespace shell
