// The program with the loopback back end in place of the window, for browser tests.
// Usage: kelvo_loopback [--port N]   (a free port when not given)
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/run.hpp"
#include "shell/backends.hpp"
#include "shell/error.hpp"

namespace {
std::uint16_t requested_port = 0;
}

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--port") == 0 && i + 1 < argc) {
            requested_port = static_cast<std::uint16_t>(std::strtoul(argv[++i], nullptr, 10));
        } else {
            std::fprintf(stderr, "usage: %s [--port N]\n", argv[0]);
            return 2;
        }
    }
    return shell::program_start([] {
        const auto backend = shell::make_loopback_backend(requested_port);
        kelvo::run(*backend, shell::assets::embedded());
    });
}
