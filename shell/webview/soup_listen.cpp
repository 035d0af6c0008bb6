#include "webview/soup_listen.hpp"

#include <string>

#include "shell/error.hpp"
#include "webview/gobject_ref.hpp"

namespace shell::webview {

SoupServer* new_quiet_server() {
    return SOUP_SERVER(g_object_new(SOUP_TYPE_SERVER, "server-header", static_cast<const char*>(nullptr), nullptr));
}

std::uint16_t listen_on_loopback(SoupServer* server, std::uint16_t port) {
    auto address = GRef<GInetAddress>::adopt(g_inet_address_new_loopback(G_SOCKET_FAMILY_IPV4));
    auto socket_address = GRef<GSocketAddress>::adopt(g_inet_socket_address_new(address.get(), port));
    GError* error = nullptr;
    if (!soup_server_listen(server, socket_address.get(), SoupServerListenOptions(0), &error)) {
        std::string text = std::string("cannot listen on 127.0.0.1: ") + error->message;
        g_error_free(error);
        throw Error(text);
    }
    GSList* uris = soup_server_get_uris(server);
    const auto bound = static_cast<std::uint16_t>(g_uri_get_port(static_cast<GUri*>(uris->data)));
    g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(g_uri_unref));
    return bound;
}

}  // namespace shell::webview
