/*
 * Splits "/<secret>/<name>" after a constant-time check of the secret; with secret "ab", "/ab/x"
 * gives "x" while "/ab" or "/abx" gives nothing.
 */
#include "webview/secret_path.hpp"

#include "webview/secret_token.hpp"

namespace shell::webview {

std::optional<std::string_view> name_after_secret(SoupServerMessage* message, std::string_view secret) {
    const std::string_view path = g_uri_get_path(soup_server_message_get_uri(message));
    if (!path.starts_with('/') || !same_secret(path.substr(1, secret.size()), secret) ||
        path.substr(1 + secret.size(), 1) != "/")
        return std::nullopt;
    return path.substr(secret.size() + 2);
}

}  // namespace shell::webview
