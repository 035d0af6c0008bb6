#pragma once
// Opening a path below a folder one name at a time, following no symbolic link on the way: a
// folder swapped for a link after the path was checked fails to open instead of leading
// elsewhere.
#include <sys/types.h>

#include <filesystem>

namespace shell {

// Opens `relative` below the open folder `at`: every name but the last as a folder, the last
// with `flags` and `mode` (O_NOFOLLOW and O_CLOEXEC added). The descriptor, or -1 with errno
// set (ELOOP where a name is a link).
int open_beneath(int at, const std::filesystem::path& relative, int flags, mode_t mode = 0);

}  // namespace shell
