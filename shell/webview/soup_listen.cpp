#include "webview/soup_listen.hpp"

#include <memory>
#include <string>

#include "shell/error.hpp"
#include "webview/gobject_ref.hpp"

namespace shell::webview {
namespace {

constexpr int kBacklog = 128;
constexpr guint kRetryAfterMs = 100;
constexpr const char* kListenerKey = "shell-loopback-listener";

class Listener : public std::enable_shared_from_this<Listener> {
public:
    Listener(SoupServer* server, GRef<GSocket> socket, ListenLimits limits)
        : server_(server), socket_(std::move(socket)), limits_(limits), context_(g_main_context_ref_thread_default()) {}
    ~Listener() { g_main_context_unref(context_); }

    void start() { watch(); }

    // The server is going away: no more accepting; connections still open end with it.
    void close() {
        closed_ = true;
        drop(watch_);
        drop(retry_);
        g_socket_close(socket_.get(), nullptr);
    }

private:
    static void drop(GSource*& source) {
        if (!source) return;
        g_source_destroy(source);
        g_source_unref(source);
        source = nullptr;
    }

    void watch() {
        if (closed_ || watch_ || retry_ || open_ >= limits_.max_connections) return;
        watch_ = g_socket_create_source(socket_.get(), G_IO_IN, nullptr);
        g_source_set_callback(watch_, reinterpret_cast<GSourceFunc>(+[](GSocket*, GIOCondition, gpointer self) {
                                  return static_cast<Listener*>(self)->accept_waiting();
                              }),
                              this, nullptr);
        g_source_attach(watch_, context_);
    }

    gboolean accept_waiting() {
        while (open_ < limits_.max_connections) {
            GError* error = nullptr;
            GSocket* client = g_socket_accept(socket_.get(), nullptr, &error);
            if (!client) {
                const bool drained = g_error_matches(error, G_IO_ERROR, G_IO_ERROR_WOULD_BLOCK);
                g_error_free(error);
                if (drained) return G_SOURCE_CONTINUE;
                // Out of descriptors, most likely: the connection stays queued, so try again
                // shortly rather than spin on it or stop listening for good.
                drop(watch_);
                retry_ = g_timeout_source_new(kRetryAfterMs);
                g_source_set_callback(
                    retry_,
                    +[](gpointer self) {
                        auto* listener = static_cast<Listener*>(self);
                        g_source_unref(listener->retry_);
                        listener->retry_ = nullptr;
                        listener->watch();
                        return G_SOURCE_REMOVE;
                    },
                    this, nullptr);
                g_source_attach(retry_, context_);
                return G_SOURCE_REMOVE;
            }
            serve(client);
        }
        // Full: the rest wait in the kernel's queue until a connection ends.
        drop(watch_);
        return G_SOURCE_REMOVE;
    }

    void serve(GSocket* client) {
        g_socket_set_timeout(client, limits_.idle_timeout_s);
        auto local = GRef<GSocketAddress>::adopt(g_socket_get_local_address(client, nullptr));
        auto remote = GRef<GSocketAddress>::adopt(g_socket_get_remote_address(client, nullptr));
        GSocketConnection* connection = g_socket_connection_factory_create_connection(client);
        g_object_unref(client);
        ++open_;
        g_object_weak_ref(G_OBJECT(connection), on_connection_gone, new std::shared_ptr<Listener>(shared_from_this()));
        if (local && remote)
            soup_server_accept_iostream(server_, G_IO_STREAM(connection), local.get(), remote.get(), nullptr);
        // The server holds the connection now; without it, it goes here.
        g_object_unref(connection);
    }

    static void on_connection_gone(gpointer data, GObject*) {
        std::unique_ptr<std::shared_ptr<Listener>> holder(static_cast<std::shared_ptr<Listener>*>(data));
        Listener& listener = **holder;
        --listener.open_;
        listener.watch();
    }

    SoupServer* server_;  // owns this listener
    GRef<GSocket> socket_;
    ListenLimits limits_;
    GMainContext* context_;
    unsigned open_ = 0;
    bool closed_ = false;
    GSource* watch_ = nullptr;
    GSource* retry_ = nullptr;
};

[[noreturn]] void fail(const std::string& host, GError* error) {
    std::string text = "cannot listen on " + host + ": " + error->message;
    g_error_free(error);
    throw Error(text);
}

}  // namespace

SoupServer* new_quiet_server() {
    return SOUP_SERVER(g_object_new(SOUP_TYPE_SERVER, "server-header", static_cast<const char*>(nullptr), nullptr));
}

std::uint16_t listen_on_loopback(SoupServer* server, std::uint16_t port, const std::string& host, ListenLimits limits) {
    auto address = GRef<GInetAddress>::adopt(g_inet_address_new_from_string(host.c_str()));
    if (!address || !g_inet_address_get_is_loopback(address.get())) throw Error("not a loopback address: " + host);
    GError* error = nullptr;
    auto socket =
        GRef<GSocket>::adopt(g_socket_new(G_SOCKET_FAMILY_IPV4, G_SOCKET_TYPE_STREAM, G_SOCKET_PROTOCOL_TCP, &error));
    if (!socket) fail(host, error);
    auto socket_address = GRef<GSocketAddress>::adopt(g_inet_socket_address_new(address.get(), port));
    g_socket_set_blocking(socket.get(), FALSE);
    g_socket_set_listen_backlog(socket.get(), kBacklog);
    if (!g_socket_bind(socket.get(), socket_address.get(), TRUE, &error) || !g_socket_listen(socket.get(), &error))
        fail(host, error);
    auto bound = GRef<GSocketAddress>::adopt(g_socket_get_local_address(socket.get(), &error));
    if (!bound) fail(host, error);
    const auto bound_port = g_inet_socket_address_get_port(G_INET_SOCKET_ADDRESS(bound.get()));

    auto listener = std::make_shared<Listener>(server, std::move(socket), limits);
    listener->start();
    g_object_set_data_full(
        G_OBJECT(server), kListenerKey, new std::shared_ptr<Listener>(std::move(listener)), +[](gpointer data) {
            std::unique_ptr<std::shared_ptr<Listener>> holder(static_cast<std::shared_ptr<Listener>*>(data));
            (*holder)->close();
        });
    return bound_port;
}

void keep_open_while_silent(SoupServerMessage* message) {
    if (GSocket* socket = soup_server_message_get_socket(message)) g_socket_set_timeout(socket, 0);
}

}  // namespace shell::webview
