#pragma once
// The path of a request to a loopback server whose own clients put its secret first.
#include <libsoup/soup.h>

#include <optional>
#include <string_view>

namespace shell::webview {

// "/<secret>/<name>", as sent: the name; nothing without the secret.
std::optional<std::string_view> name_after_secret(SoupServerMessage* message, std::string_view secret);

}  // namespace shell::webview
