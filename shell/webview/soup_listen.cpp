/*
 * Accepts connections on a nonblocking loopback socket by hand and hands each accepted socket to a
 * SoupServer. A Listener, stored on the server as object data, watches the socket on the main
 * context that was current when listening began, counts open connections, and stops watching once
 * the limit is reached. Each accepted connection gets a Connection record keyed by its peer
 * address. The record is freed through a weak reference when the connection object goes, which
 * lowers the count and resumes watching. The public functions find a message's record by its
 * remote address, to expose its socket, to admit it or to lift its idle timeout.
 */
#include "webview/soup_listen.hpp"

#include <list>
#include <memory>
#include <string>
#include <unordered_map>

#include "shell/error.hpp"
#include "webview/gobject_ref.hpp"

namespace shell::webview {
namespace {

// The length of the kernel's queue of connections not yet accepted, which is passed to listen.
constexpr int kBacklog = 128;
constexpr guint kRetryAfterMs = 100;
// The object-data key on the SoupServer that holds the listener; connection_of looks the listener
// up by it.
constexpr const char* kListenerKey = "shell-loopback-listener";

class Listener;

// "<address>:<port>" of a peer: what tells a server's connections apart. (libsoup names no
// socket for a connection it was handed, only its addresses.)
std::string peer_key(GSocketAddress* address) {
    // A missing or non-inet address gives an empty key, and every such connection shares that key.
    if (!address || !G_IS_INET_SOCKET_ADDRESS(address)) return {};
    auto* inet = G_INET_SOCKET_ADDRESS(address);
    char* host = g_inet_address_to_string(g_inet_socket_address_get_address(inet));
    std::string key = std::string(host) + ":" + std::to_string(g_inet_socket_address_get_port(inet));
    g_free(host);
    return key;
}

// One accepted connection, from its accepting until the server lets it go.
struct Connection {
    // Keeps the listener alive while any record remains, even after the server has let go of its
    // own hold.
    std::shared_ptr<Listener> listener;
    std::string peer;
    GSocket* socket;                           // held by the connection
    GSource* deadline = nullptr;               // while it waits to be admitted
    std::list<Connection*>::iterator waiting;  // its place among those not admitted; end() once out
};

class Listener : public std::enable_shared_from_this<Listener> {
public:
    // Captures the calling thread's default context, and every watch, retry and deadline source is
    // attached there, so it must be the context that runs the server.
    Listener(SoupServer* server, GRef<GSocket> socket, ListenLimits limits)
        : server_(server), socket_(std::move(socket)), limits_(limits), context_(g_main_context_ref_thread_default()) {}
    ~Listener() { g_main_context_unref(context_); }

    void start() { watch(); }

    // The server is going away: no more accepting; connections still open end with it.
    void close() {
        // Once closed_ is set, watch() no longer re-arms, even when a later connection ends.
        closed_ = true;
        drop(watch_);
        drop(retry_);
        g_socket_close(socket_.get(), nullptr);
    }

    // The connection carrying `message`; null when it is gone.
    Connection* connection_of(SoupServerMessage* message) const {
        // A later connection from the same address and port replaces the earlier entry in
        // by_peer_.
        const auto found = by_peer_.find(peer_key(soup_server_message_get_remote_address(message)));
        return found == by_peer_.end() ? nullptr : found->second;
    }

    void admit(Connection* connection) { stop_waiting(connection); }

private:
    // Destroys and releases the source, then clears the pointer, so a second call or a null source
    // does nothing.
    static void drop(GSource*& source) {
        if (!source) return;
        g_source_destroy(source);
        g_source_unref(source);
        source = nullptr;
    }

    void watch() {
        // At most one watch or retry source exists at a time, and none while the listener is full
        // or closed; on_connection_gone and the retry timer call this again.
        if (closed_ || watch_ || retry_ || open_ >= limits_.max_connections) return;
        watch_ = g_socket_create_source(socket_.get(), G_IO_IN, nullptr);
        g_source_set_callback(watch_, reinterpret_cast<GSourceFunc>(+[](GSocket*, GIOCondition, gpointer self) {
                                  return static_cast<Listener*>(self)->accept_waiting();
                              }),
                              this, nullptr);
        g_source_attach(watch_, context_);
    }

    gboolean accept_waiting() {
        // Accepts until the listener is full or the nonblocking socket reports WOULD_BLOCK, so one
        // wakeup drains the queue. For example, with max_connections 64 and 62 open, two are
        // accepted and watching stops.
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
                        // Returning G_SOURCE_REMOVE removes the source, so only this pointer's
                        // reference is released here before watch() makes a new watch.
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
        // Gives the socket a timeout, so a client silent for idle_timeout_s seconds times out;
        // keep_open_while_silent later sets it to 0.
        g_socket_set_timeout(client, limits_.idle_timeout_s);
        auto local = GRef<GSocketAddress>::adopt(g_socket_get_local_address(client, nullptr));
        auto remote = GRef<GSocketAddress>::adopt(g_socket_get_remote_address(client, nullptr));
        GSocketConnection* connection = g_socket_connection_factory_create_connection(client);
        // The connection now holds the client socket, so record->socket stays valid for as long as
        // the connection does.
        g_object_unref(client);
        // Counted before the socket is handed to libsoup, and lowered only by on_connection_gone.
        ++open_;
        auto* record = new Connection{shared_from_this(), peer_key(remote.get()), client, nullptr, waiting_.end()};
        if (limits_.admit_within_ms > 0) wait_for_admission(record);
        by_peer_[record->peer] = record;
        // When the connection's last reference goes, on_connection_gone frees the record. If soup
        // never took the connection, that happens at the unref below.
        g_object_weak_ref(G_OBJECT(connection), on_connection_gone, record);
        if (local && remote)
            soup_server_accept_iostream(server_, G_IO_STREAM(connection), local.get(), remote.get(), nullptr);
        // The server holds the connection now; without it, it goes here.
        g_object_unref(connection);
    }

    // Closes the connection that waited longest when too many wait, and this one if it is
    // still waiting at its deadline.
    void wait_for_admission(Connection* connection) {
        // The empty check covers max_unadmitted 0: then each new connection shuts down the one
        // before it, so at most one waits. With 32, the 33rd shuts down the oldest.
        if (!waiting_.empty() && waiting_.size() >= limits_.max_unadmitted) {
            Connection* oldest = waiting_.front();
            stop_waiting(oldest);
            // A shutdown, not a close, so the record and its socket remain until the connection
            // object goes.
            g_socket_shutdown(oldest->socket, TRUE, TRUE, nullptr);
        }
        connection->waiting = waiting_.insert(waiting_.end(), connection);
        connection->deadline = g_timeout_source_new(limits_.admit_within_ms);
        g_source_set_callback(
            connection->deadline,
            +[](gpointer data) {
                auto* late = static_cast<Connection*>(data);
                // Removes it from the queue and destroys its own deadline source before returning.
                late->listener->stop_waiting(late);
                g_socket_shutdown(late->socket, TRUE, TRUE, nullptr);
                return G_SOURCE_REMOVE;
            },
            connection, nullptr);
        g_source_attach(connection->deadline, context_);
    }

    void stop_waiting(Connection* connection) {
        drop(connection->deadline);
        // Returns here for a connection that was never queued or is already out, so repeated calls
        // do nothing.
        if (connection->waiting == waiting_.end()) return;
        waiting_.erase(connection->waiting);
        connection->waiting = waiting_.end();
    }

    static void on_connection_gone(gpointer data, GObject*) {
        // The record is deleted when this function returns; its shared_ptr keeps the listener
        // alive until then.
        std::unique_ptr<Connection> connection(static_cast<Connection*>(data));
        Listener& listener = *connection->listener;
        const auto found = listener.by_peer_.find(connection->peer);
        // Erases only when the entry is this record, since a newer connection with the same key
        // may have replaced it.
        if (found != listener.by_peer_.end() && found->second == connection.get()) listener.by_peer_.erase(found);
        listener.stop_waiting(connection.get());
        --listener.open_;
        // Resumes accepting if watching had stopped for being full; after close() it does nothing.
        listener.watch();
    }

    SoupServer* server_;  // owns this listener
    GRef<GSocket> socket_;
    ListenLimits limits_;
    GMainContext* context_;
    // Accepted connections whose records are not yet freed.
    unsigned open_ = 0;
    bool closed_ = false;
    GSource* watch_ = nullptr;
    GSource* retry_ = nullptr;
    std::list<Connection*> waiting_;  // not admitted yet, the longest waiting first
    std::unordered_map<std::string, Connection*> by_peer_;
};

Connection* connection_of(SoupServer* server, SoupServerMessage* message) {
    // Null when the server never listened through listen_on_loopback.
    auto* listener = static_cast<std::shared_ptr<Listener>*>(g_object_get_data(G_OBJECT(server), kListenerKey));
    return listener ? (*listener)->connection_of(message) : nullptr;
}

// Frees the error and throws with its message.
[[noreturn]] void fail(const std::string& host, GError* error) {
    std::string text = "cannot listen on " + host + ": " + error->message;
    g_error_free(error);
    throw Error(text);
}

}  // namespace

SoupServer* new_quiet_server() {
    // A null server-header property, so no Server header is sent.
    return SOUP_SERVER(g_object_new(SOUP_TYPE_SERVER, "server-header", static_cast<const char*>(nullptr), nullptr));
}

std::uint16_t listen_on_loopback(SoupServer* server, std::uint16_t port, const std::string& host, ListenLimits limits) {
    auto address = GRef<GInetAddress>::adopt(g_inet_address_new_from_string(host.c_str()));
    // Rejects both an unparsable host and a non-loopback address.
    if (!address || !g_inet_address_get_is_loopback(address.get())) throw Error("not a loopback address: " + host);
    GError* error = nullptr;
    auto socket =
        GRef<GSocket>::adopt(g_socket_new(G_SOCKET_FAMILY_IPV4, G_SOCKET_TYPE_STREAM, G_SOCKET_PROTOCOL_TCP, &error));
    if (!socket) fail(host, error);
    auto socket_address = GRef<GSocketAddress>::adopt(g_inet_socket_address_new(address.get(), port));
    // Nonblocking, so the loop in accept_waiting ends on WOULD_BLOCK instead of blocking the
    // context.
    g_socket_set_blocking(socket.get(), FALSE);
    g_socket_set_listen_backlog(socket.get(), kBacklog);
    if (!g_socket_bind(socket.get(), socket_address.get(), TRUE, &error) || !g_socket_listen(socket.get(), &error))
        fail(host, error);
    auto bound = GRef<GSocketAddress>::adopt(g_socket_get_local_address(socket.get(), &error));
    if (!bound) fail(host, error);
    // For port 0 the kernel picks the port, so it is read back from the bound address.
    const auto bound_port = g_inet_socket_address_get_port(G_INET_SOCKET_ADDRESS(bound.get()));

    auto listener = std::make_shared<Listener>(server, std::move(socket), limits);
    listener->start();
    // The holder is deleted and the listener closed when the server is finalized or the key is
    // replaced; open connection records still keep the listener alive.
    g_object_set_data_full(
        G_OBJECT(server), kListenerKey, new std::shared_ptr<Listener>(std::move(listener)), +[](gpointer data) {
            std::unique_ptr<std::shared_ptr<Listener>> holder(static_cast<std::shared_ptr<Listener>*>(data));
            (*holder)->close();
        });
    return bound_port;
}

GSocket* connection_socket(SoupServer* server, SoupServerMessage* message) {
    Connection* connection = connection_of(server, message);
    return connection ? connection->socket : nullptr;
}

void admit_connection(SoupServer* server, SoupServerMessage* message) {
    if (Connection* connection = connection_of(server, message)) connection->listener->admit(connection);
}

void keep_open_while_silent(SoupServer* server, SoupServerMessage* message) {
    // A timeout of 0 means the socket never times out.
    if (GSocket* socket = connection_socket(server, message)) g_socket_set_timeout(socket, 0);
}

}  // namespace shell::webview
