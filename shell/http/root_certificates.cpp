#include "http/root_certificates.hpp"

// The system's bundle at build time, embedded so that a server certificate must chain to
// this fixed set whatever the machine it runs on has installed.
#ifndef SHELL_CA_BUNDLE
#error "SHELL_CA_BUNDLE must name the PEM bundle to embed"
#endif

asm(".section .rodata\n"
    ".balign 16\n"
    "shell_root_certificates_begin:\n"
    ".incbin \"" SHELL_CA_BUNDLE
    "\"\n"
    "shell_root_certificates_end:\n"
    ".byte 0\n"
    ".previous\n");

extern "C" const char shell_root_certificates_begin[];
extern "C" const char shell_root_certificates_end[];

namespace shell::http {

std::string_view root_certificates() {
    return {shell_root_certificates_begin,
            static_cast<std::size_t>(shell_root_certificates_end - shell_root_certificates_begin)};
}

}  // namespace shell::http
