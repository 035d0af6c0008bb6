#include "shell/error.hpp"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace shell {

[[noreturn]] void fatal(std::string_view message) {
    std::fprintf(stderr, "kelvo: fatal: %.*s\n", static_cast<int>(message.size()), message.data());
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
