/*
 * Admits a loopback request either by a per-port cookie holding the secret, or by a "token" query
 * value that it trades for that cookie through a 303 redirect; anything else is refused with 403.
 * Refusals and redirects are answered from the headers alone through answer_before_body, so admit
 * returns true only when the cookie matched.
 */
#include "webview/loopback/token_gate.hpp"

#include "webview/loopback/server_core.hpp"
#include "webview/request_gate.hpp"
#include "webview/secret_token.hpp"

namespace shell::loopback {
namespace {

bool carries_secret(const char* offered, const std::string& token) {
    return offered && webview::same_secret(offered, token);
}

// Cookies do not tell ports apart, so each server names its own; and since the server's host
// is an address of its own, the cookie (host-only) goes to no other local server.
std::string cookie_name(const ServerCore& core) { return "shell_token_" + std::to_string(core.port); }

bool cookie_admits(const ServerCore& core, SoupServerMessage* message) {
    const char* header = soup_message_headers_get_one(soup_server_message_get_request_headers(message), "Cookie");
    if (!header) return false;
    GHashTable* cookies = soup_header_parse_semi_param_list(header);
    const bool admitted =
        carries_secret(static_cast<const char*>(g_hash_table_lookup(cookies, cookie_name(core).c_str())), core.token);
    // The parsed table is freed before returning, which is why the lookup's result is kept in
    // admitted first.
    soup_header_free_param_list(cookies);
    return admitted;
}

}  // namespace

bool admit(const ServerCore& core, SoupServerMessage* message, GHashTable* query) {
    if (cookie_admits(core, message)) return true;
    const char* offered = query ? static_cast<const char*>(g_hash_table_lookup(query, "token")) : nullptr;
    if (!carries_secret(offered, core.token)) {
        soup_server_message_set_status(message, 403, nullptr);
        soup_server_message_set_response(message, "text/plain", SOUP_MEMORY_STATIC, "Forbidden", 9);
        webview::answer_before_body(message);
        return false;
    }
    const std::string cookie = cookie_name(core) + "=" + core.token + "; Path=/; HttpOnly; SameSite=Strict";
    soup_message_headers_append(soup_server_message_get_response_headers(message), "Set-Cookie", cookie.c_str());
    soup_message_headers_replace(soup_server_message_get_response_headers(message), "Cache-Control", "no-store");
    // The redirect names the path only, dropping the query and its token, so the browser comes
    // back carrying the cookie; this request is already answered, hence false.
    soup_server_message_set_redirect(message, 303, g_uri_get_path(soup_server_message_get_uri(message)));
    webview::answer_before_body(message);
    return false;
}

}  // namespace shell::loopback
