// Linux: the verified file is written beside the executable, then renamed over it in one
// step, so the program file is at every moment either the old one or the whole new one.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "plugins/relaunch.hpp"
#include "plugins/updater/install.hpp"
#include "shell/error.hpp"

namespace shell::updater {
namespace {

// Every install failure surfaces as an Error carrying this prefix; the caller sees nothing else.
[[noreturn]] void fail(std::string_view cause) { throw Error("Failed to install the update: " + std::string(cause)); }

// Reads errno at the moment of the call, so callers save its text before any cleanup call such as
// unlink can overwrite errno.
std::string last_error() { return std::system_category().message(errno); }

// A single write may store fewer bytes than asked, so this loops until the view is empty; an
// interrupted write (EINTR) is simply retried.
void write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written < 0) fail(last_error());
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

// Flushes the directory so the rename below survives a crash; this is best effort, since a failed
// open or fsync is ignored.
void sync_directory(const std::filesystem::path& dir) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// The temporary file sits in the program's own directory so the rename stays within one
// filesystem.
void replace_executable(const std::filesystem::path& program, std::string_view bytes) {
    struct stat current {};
    if (::stat(program.c_str(), &current) != 0) fail(program.string() + ": " + last_error());
    // For a program at /opt/app/app this gives /opt/app/.app.update-XXXXXX; mkostemp rewrites the
    // Xs in place, which is why the buffer must be writable.
    std::string temp = (program.parent_path() / ("." + program.filename().string() + ".update-XXXXXX")).string();
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) fail(program.parent_path().string() + ": " + last_error());
    try {
        write_all(fd, bytes);
        // Only the rwx bits of the old file are copied, so setuid, setgid and sticky bits are
        // dropped.
        if (::fchmod(fd, current.st_mode & 0777) != 0 || ::fsync(fd) != 0) fail(last_error());
    } catch (...) {
        ::close(fd);
        ::unlink(temp.c_str());
        throw;
    }
    // Errors from delayed writes can first appear at close, so its result is checked as well.
    if (::close(fd) != 0) {
        const std::string cause = last_error();
        ::unlink(temp.c_str());
        fail(cause);
    }
    if (::rename(temp.c_str(), program.c_str()) != 0) {
        const std::string cause = last_error();
        ::unlink(temp.c_str());
        fail(program.string() + ": " + cause);
    }
    sync_directory(program.parent_path());
}

}  // namespace

// The configuration is unused on Linux; the new file is started through relaunch.
void install_update(std::string_view verified_bytes, const UpdaterConfig&) {
    replace_executable(plugins::program_path(), verified_bytes);
    plugins::relaunch();
}

}  // namespace shell::updater
