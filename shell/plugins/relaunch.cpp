#include "plugins/relaunch.hpp"

#include <linux/close_range.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

#include "shell/error.hpp"

namespace shell::plugins {
namespace {

constexpr std::string_view kSelf = "/proc/self/exe";
constexpr std::string_view kDeletedSuffix = " (deleted)";

// This process's own arguments, as the kernel keeps them.
std::vector<std::string> own_arguments() {
    std::ifstream file("/proc/self/cmdline", std::ios::binary);
    const std::string all((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::vector<std::string> arguments;
    std::size_t start = 0;
    while (start < all.size()) {
        const std::size_t end = all.find('\0', start);
        arguments.push_back(all.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return arguments;
}

}  // namespace

std::filesystem::path program_path() {
    std::error_code error;
    std::string target = std::filesystem::read_symlink(kSelf, error).string();
    if (error) throw Error("Could not find the program's file: " + error.message());
    // The kernel marks a file that was unlinked or renamed over since the process started.
    if (target.ends_with(kDeletedSuffix)) target.resize(target.size() - kDeletedSuffix.size());
    return target;
}

void relaunch() {
    std::filesystem::path path;
    try {
        path = program_path();
    } catch (const Error&) {
        path = kSelf;
    }
    if (!std::filesystem::exists(path)) path = kSelf;

    std::vector<std::string> arguments = own_arguments();
    if (arguments.empty()) arguments.push_back(path.string());
    std::vector<char*> argv;
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);

    std::fflush(nullptr);
    // Nothing of this process (sockets, the web view's pipes) passes to the new one.
    ::syscall(SYS_close_range, 3u, ~0u, CLOSE_RANGE_CLOEXEC);
    ::execv(path.c_str(), argv.data());
    throw Error("Failed to restart the program: " + std::system_category().message(errno));
}

}  // namespace shell::plugins
