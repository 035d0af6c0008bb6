/*
 * Makes per-launch secrets from libsodium's random bytes and compares them with sodium_memcmp.
 */
#include "webview/secret_token.hpp"

#include <sodium.h>

namespace shell::webview {

std::string new_secret() {
    unsigned char secret[32];
    randombytes_buf(secret, sizeof secret);
    // 32 bytes become 64 hex characters plus the NUL that sodium_bin2hex writes.
    char text[sizeof secret * 2 + 1];
    sodium_bin2hex(text, sizeof text, secret, sizeof secret);
    return text;
}

bool same_secret(std::string_view offered, std::string_view secret) {
    return offered.size() == secret.size() && sodium_memcmp(offered.data(), secret.data(), secret.size()) == 0;
}

}  // namespace shell::webview
