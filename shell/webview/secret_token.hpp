#pragma once
// Per-launch secrets that keep other local programs out of the loopback servers.
#include <string>
#include <string_view>

namespace shell::webview {

// 32 random bytes as hexadecimal text.
std::string new_secret();

// Compares in constant time, so the answer's timing tells nothing about the secret.
bool same_secret(std::string_view offered, std::string_view secret);

}  // namespace shell::webview
