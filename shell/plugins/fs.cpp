// The "fs" plug-in: reads the text file the user has just picked (a subtitle file).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <system_error>

#include "assets/utf8_lossy.hpp"
#include "plugins/command.hpp"
#include "shell/acl.hpp"
#include "shell/error.hpp"
#include "shell/plugins.hpp"
#include "shell/runtime.hpp"

namespace shell {
namespace {

using ipc::Call;
using ipc::Reply;

constexpr std::uint64_t kMaxTextFileBytes = 64ull << 20;
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    int get() const { return fd_; }

private:
    int fd_;
};

[[noreturn]] void fail(const std::string& path, std::string_view cause) {
    throw Error("Failed to read file " + path + ": " + std::string(cause));
}

std::string last_error() { return std::system_category().message(errno); }

// The whole file; only a regular file of at most 64 MiB is read.
std::string read_limited(const std::string& path) {
    // Not blocking: a FIFO or a device must not hang the read.
    Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (file.get() < 0) fail(path, last_error());
    struct stat status {};
    if (::fstat(file.get(), &status) != 0) fail(path, last_error());
    if (!S_ISREG(status.st_mode)) fail(path, "not a regular file");
    if (static_cast<std::uint64_t>(status.st_size) > kMaxTextFileBytes) fail(path, "the file is larger than 64 MiB");

    std::string bytes;
    bytes.resize(static_cast<std::size_t>(status.st_size));
    std::size_t filled = 0;
    for (;;) {
        // The file may grow while it is read: one byte past the limit is enough to tell.
        if (filled == bytes.size()) {
            if (bytes.size() > kMaxTextFileBytes) fail(path, "the file is larger than 64 MiB");
            bytes.resize(std::min<std::size_t>(bytes.size() + 65536, kMaxTextFileBytes + 1));
        }
        const ssize_t got = ::read(file.get(), bytes.data() + filled, bytes.size() - filled);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) fail(path, last_error());
        if (got == 0) break;
        filled += static_cast<std::size_t>(got);
    }
    bytes.resize(filled);
    return bytes;
}

std::string decode_utf8(std::string_view bytes) {
    if (bytes.starts_with(kUtf8Bom)) bytes.remove_prefix(kUtf8Bom.size());
    return assets::utf8_lossy(bytes);
}

asio::awaitable<Reply> read_text_file(Call& call) {
    std::string path = ipc::arg_text(call, "path");
    if (path.find('\0') != std::string::npos) fail(path, "the path contains a NUL character");
    if (call.scope == nullptr || !acl::path_allowed(*call.scope, path)) throw Error("forbidden path: " + path);
    // A named callable: GCC 12 destroys a lambda temporary inside co_await twice.
    auto read = [path] { return decode_utf8(read_limited(path)); };
    co_return Reply::text(co_await runtime::run_blocking(read));
}

}  // namespace

PluginPtr file_access_plugin_new() {
    return plugins::make_single_command_plugin("fs", "", "read_text_file", read_text_file);
}

}  // namespace shell
