#include "shell/error.hpp"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace shell {

[[noreturn]] void fatal(std::string_view message) {
    // Prefixed with the executable's own name, as command-line tools do.
    std::fprintf(stderr, "%s: fatal: %.*s\n", program_invocation_short_name, static_cast<int>(message.size()),
                 message.data());
    std::fflush(stderr);
    std::_Exit(101);
}

int program_start(void (*body)()) {
    try {
        body();
        return 0;
    } catch (const std::exception& error) {
        fatal(error.what());
    } catch (...) {
        fatal("unknown fatal error");
    }
}

}  // namespace shell
