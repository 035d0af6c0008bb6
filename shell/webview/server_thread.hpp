#pragma once
// A libsoup server on 127.0.0.1 with a thread and main context of its own, so that it answers
// whatever the thread that made it is doing.
#include <libsoup/soup.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "webview/soup_listen.hpp"

namespace shell::webview {

// The server's main context, and the way into it from other threads. A server's shared state
// derives from it: the server's thread holds that state until it ends, and work handed to other
// threads (an answer written there) holds it for as long as it may post.
class ServerContext {
public:
    ServerContext();
    ServerContext(const ServerContext&) = delete;
    ServerContext& operator=(const ServerContext&) = delete;
    ~ServerContext();

    // Runs `task` on the server's thread, unless that is ending; whether it will. A task posted
    // and not run by the end is dropped with the context.
    bool post(std::function<void()> task);
    // On the server's thread: runs `task` once `ms` have passed, unless the server ends before
    // (the task is then dropped with the context, after the state that derives from it).
    void post_after(guint ms, std::function<void()> task);

private:
    friend class ServerThread;
    static gboolean run_task(gpointer task);
    static void drop_task(gpointer task);

    GMainContext* context_;
    GMainLoop* loop_;
    std::mutex mutex_;
    bool stopped_ = false;  // guarded by `mutex_`: the thread is ending, nothing more runs there
};

class ServerThread {
public:
    // Listens at once with `limits` on a free port; throws shell::Error when it cannot.
    // `on_headers` (an early handler) and `on_request` serve every path, on the server's thread,
    // called with `data`: the shared state that derives from `context`, which the thread holds.
    ServerThread(std::shared_ptr<ServerContext> context, SoupServerCallback on_headers, SoupServerCallback on_request,
                 gpointer data, ListenLimits limits);
    ServerThread(const ServerThread&) = delete;
    ServerThread& operator=(const ServerThread&) = delete;
    // Ends the server's connections, then its thread.
    ~ServerThread();

    std::uint16_t port() const { return port_; }

private:
    std::shared_ptr<ServerContext> context_;
    std::thread thread_;
    std::uint16_t port_ = 0;
};

}  // namespace shell::webview
