/*
 * Notices a reader leaving during a silent answer by watching its socket for readability in the
 * thread's default main context, and can cut a connection off. A heap-held ReaderWatch links that
 * fd source with the message's finished and disconnected signals; whichever fires first
 * disconnects both handlers and frees the watch, so gone runs at most once and never once the
 * answer is over.
 */
#include "webview/peer_watch.hpp"

#include <glib-unix.h>
#include <sys/socket.h>

#include <array>
#include <cerrno>

#include "webview/gobject_ref.hpp"
#include "webview/soup_listen.hpp"

namespace shell::webview {
namespace {

struct ReaderWatch {
    GRef<SoupServerMessage> message;
    std::function<void()> gone;
    GSource* source = nullptr;
    std::array<gulong, 2> handlers{};  // the answer finished; the connection left the server

    void forget_message() const {
        for (const gulong handler : handlers) g_signal_handler_disconnect(message.get(), handler);
    }

    static void on_over(SoupServerMessage*, ReaderWatch* watch) {
        watch->forget_message();
        g_source_destroy(watch->source);
        delete watch;
    }

    static gboolean on_ready(gint fd, GIOCondition, gpointer data) {
        auto* watch = static_cast<ReaderWatch*>(data);
        char byte = 0;
        // The peek leaves any byte for libsoup; a zero return from a closed peer, an error, or
        // arriving data all mean the reader is done.
        const auto peeked = recv(fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
        if (peeked < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return G_SOURCE_CONTINUE;
        // Closed, broken, or more sent where nothing more is expected: the reader is done.
        watch->forget_message();
        // gone and the message are moved out before the watch is freed, so the message stays
        // referenced while gone runs.
        const std::function<void()> gone = std::move(watch->gone);
        const GRef<SoupServerMessage> message = std::move(watch->message);
        delete watch;
        gone();
        return G_SOURCE_REMOVE;
    }
};

}  // namespace

void watch_reader(SoupServer* server, SoupServerMessage* message, std::function<void()> gone) {
    GSocket* socket = connection_socket(server, message);
    if (!socket) return;
    auto* watch = new ReaderWatch{GRef<SoupServerMessage>::share(message), std::move(gone)};
    watch->source = g_unix_fd_source_new(g_socket_get_fd(socket), GIOCondition(G_IO_IN | G_IO_HUP | G_IO_ERR));
    g_source_set_callback(watch->source, G_SOURCE_FUNC(ReaderWatch::on_ready), watch, nullptr);
    g_source_attach(watch->source, g_main_context_get_thread_default());
    g_source_unref(watch->source);  // the context holds it until it is destroyed
    watch->handlers = {g_signal_connect(message, "finished", G_CALLBACK(ReaderWatch::on_over), watch),
                       g_signal_connect(message, "disconnected", G_CALLBACK(ReaderWatch::on_over), watch)};
}

void drop_connection(SoupServerMessage* message, bool reset) {
    if (GIOStream* stream = soup_server_message_steal_connection(message)) {
        if (reset && G_IS_SOCKET_CONNECTION(stream)) {
            // A linger of zero seconds makes the close send a TCP reset instead of a normal end.
            const linger abrupt{1, 0};
            setsockopt(g_socket_get_fd(g_socket_connection_get_socket(G_SOCKET_CONNECTION(stream))), SOL_SOCKET,
                       SO_LINGER, &abrupt, sizeof abrupt);
        }
        g_io_stream_close(stream, nullptr, nullptr);
        g_object_unref(stream);
    }
}

}  // namespace shell::webview
