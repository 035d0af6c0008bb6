/*
 * Serves local files to the pages from a loopback HTTP server whose port is chosen at start, under
 * paths that begin with a fresh secret. The early handler judges the request line: secret-bearing
 * GET or HEAD requests are admitted, everything else gets 403 before any body is read. The full
 * handler hands the still-encoded path and any Range header to a worker that opens the file within
 * the scope.
 */
#include "webview/gtk/file_server.hpp"

#include <cstring>
#include <string_view>

#include "webview/file_sender.hpp"
#include "webview/local_files.hpp"
#include "webview/request_gate.hpp"
#include "webview/secret_token.hpp"
#include "webview/soup_listen.hpp"

namespace shell::gtk {

FileServer::FileServer(std::vector<std::string> resolved_scope, std::string page_origin, webview::ListenLimits limits)
    : scope_(std::move(resolved_scope)), page_origin_(std::move(page_origin)), secret_(webview::new_secret()) {
    server_ = webview::new_quiet_server();
    soup_server_add_early_handler(server_, nullptr, on_headers, this, nullptr);
    soup_server_add_handler(server_, nullptr, on_request, this, nullptr);
    const auto port = webview::listen_on_loopback(server_, 0, "127.0.0.1", limits);
    base_ = "http://127.0.0.1:" + std::to_string(port) + "/" + secret_ + "/";
}

FileServer::~FileServer() {
    soup_server_disconnect(server_);
    g_object_unref(server_);
}

// The path as sent, still percent-encoded: "/<secret>/<encoded path>"; what follows the secret.
std::optional<std::string_view> FileServer::path_after_secret(SoupServerMessage* message) const {
    std::string_view path = g_uri_get_path(soup_server_message_get_uri(message));
    // The search starts past the leading slash: "/abc/x%20y" finds the slash at 4, compares "abc"
    // with the secret and returns "x%20y"; a path of "/" alone or with no second slash is refused.
    const auto slash = path.find('/', 1);
    if (path.size() < 2 || slash == std::string_view::npos || !webview::same_secret(path.substr(1, slash - 1), secret_))
        return std::nullopt;
    return path.substr(slash + 1);
}

// Decided from the request line alone: a file request carries the secret (which admits its
// connection), reads, and has no body.
void FileServer::on_headers(SoupServer* server, SoupServerMessage* message, const char*, GHashTable*, gpointer data) {
    auto* self = static_cast<FileServer*>(data);
    const bool secret = self->path_after_secret(message).has_value();
    if (secret) webview::admit_connection(server, message);
    const std::string_view method = soup_server_message_get_method(message);
    if (!secret || (method != "GET" && method != "HEAD")) {
        soup_server_message_set_status(message, 403, nullptr);
        soup_server_message_set_response(message, "text/plain", SOUP_MEMORY_STATIC, "Forbidden", 9);
        webview::answer_before_body(message);
        return;
    }
    webview::body_within(message, 0);
}

void FileServer::on_request(SoupServer*, SoupServerMessage* message, const char*, GHashTable*, gpointer data) {
    auto* self = static_cast<FileServer*>(data);
    const auto path = self->path_after_secret(message);
    if (!path) return;  // refused already, from its headers
    const char* range = soup_message_headers_get_one(soup_server_message_get_request_headers(message), "Range");
    // The path view points into the message's URI and the opener runs later on another thread, so
    // both path and range are copied into strings; an absent Range header is passed as empty text.
    webview::serve_local_file(message, [self, encoded = std::string(*path), range = std::string(range ? range : "")] {
        return webview::open_local_file(self->scope_, encoded, range, self->page_origin_);
    });
}

}  // namespace shell::gtk
