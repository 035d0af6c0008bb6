#pragma once
// The GTK back end's local-file protocol, served over loopback HTTP: WebKitGTK's media player
// reads only http, https and blob addresses, so a recording could not play from a scheme of
// the application's own. A file is at "http://127.0.0.1:<port>/<secret>/<percent-encoded
// path>"; the secret, new at every launch, keeps other local programs out, and the scope
// decides as for any local-file request. A connection that has not sent a request line with
// the secret within two seconds is closed, and only a few such are kept at once: other local
// programs cannot hold the connections the page's media needs.
#include <libsoup/soup.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "webview/soup_listen.hpp"

namespace shell::gtk {

class FileServer {
public:
    // Listens at once; throws shell::Error when it cannot.
    FileServer(std::vector<std::string> resolved_scope, std::string page_origin,
               webview::ListenLimits limits = webview::kSecretClientsLimits);
    FileServer(const FileServer&) = delete;
    FileServer& operator=(const FileServer&) = delete;
    ~FileServer();

    // What the bridge puts before a percent-encoded path.
    std::string base() const { return base_; }

private:
    std::optional<std::string_view> path_after_secret(SoupServerMessage* message) const;
    static void on_headers(SoupServer*, SoupServerMessage* message, const char* path, GHashTable*, gpointer self);
    static void on_request(SoupServer*, SoupServerMessage* message, const char* path, GHashTable*, gpointer self);

    std::vector<std::string> scope_;
    std::string page_origin_;
    std::string secret_;
    std::string base_;
    SoupServer* server_ = nullptr;
};

}  // namespace shell::gtk
