/*
 * Runs a libsoup server on its own thread and main context. ServerContext owns the context and
 * loop and takes tasks from other threads until the server thread marks it stopped; ServerThread's
 * constructor blocks until the thread reports its listening port or its listen failure through a
 * promise, and its destructor posts a quit and joins.
 */
#include "webview/server_thread.hpp"

#include <future>

namespace shell::webview {

ServerContext::ServerContext() : context_(g_main_context_new()), loop_(g_main_loop_new(context_, FALSE)) {}

ServerContext::~ServerContext() {
    g_main_loop_unref(loop_);
    g_main_context_unref(context_);
}

bool ServerContext::post(std::function<void()> task) {
    std::lock_guard lock(mutex_);
    // The lock orders this check against the server thread setting stopped_, so once it is set no
    // task is queued and the caller gets false.
    if (stopped_) return false;
    g_main_context_invoke_full(context_, G_PRIORITY_DEFAULT, run_task, new std::function<void()>(std::move(task)),
                               drop_task);
    return true;
}

void ServerContext::post_after(guint ms, std::function<void()> task) {
    GSource* timeout = g_timeout_source_new(ms);
    // The source owns the heap task; drop_task frees it when the source is destroyed, whether or
    // not it ran.
    g_source_set_callback(timeout, run_task, new std::function<void()>(std::move(task)), drop_task);
    g_source_attach(timeout, context_);
    g_source_unref(timeout);
}

// A task held by a GLib source, run once, and let go.
gboolean ServerContext::run_task(gpointer task) {
    (*static_cast<std::function<void()>*>(task))();
    return G_SOURCE_REMOVE;
}

void ServerContext::drop_task(gpointer task) { delete static_cast<std::function<void()>*>(task); }

ServerThread::ServerThread(std::shared_ptr<ServerContext> context, SoupServerCallback on_headers,
                           SoupServerCallback on_request, gpointer data, ListenLimits limits)
    : context_(std::move(context)) {
    std::promise<std::uint16_t> listening;
    auto port = listening.get_future();
    // The promise is captured by reference, which holds because the constructor waits on its
    // future before returning.
    thread_ = std::thread([shared = context_, on_headers, on_request, data, limits, &listening] {
        g_main_context_push_thread_default(shared->context_);
        SoupServer* server = new_quiet_server();
        soup_server_add_early_handler(server, nullptr, on_headers, data, nullptr);
        soup_server_add_handler(server, nullptr, on_request, data, nullptr);
        bool serving = true;
        try {
            listening.set_value(listen_on_loopback(server, 0, "127.0.0.1", limits));
        } catch (...) {
            listening.set_exception(std::current_exception());
            serving = false;
        }
        if (serving) g_main_loop_run(shared->loop_);
        {
            std::lock_guard lock(shared->mutex_);
            shared->stopped_ = true;
        }
        // What was posted before is dropped with the context; the server's connections end here.
        soup_server_disconnect(server);
        g_object_unref(server);
        while (g_main_context_iteration(shared->context_, FALSE)) {}
        g_main_context_pop_thread_default(shared->context_);
    });
    try {
        port_ = port.get();
    } catch (...) {
        // After a listen failure the thread ends by itself and is joined before the exception
        // leaves, since destroying a joinable std::thread terminates the program.
        thread_.join();
        throw;
    }
}

ServerThread::~ServerThread() {
    context_->post([loop = context_->loop_] { g_main_loop_quit(loop); });
    thread_.join();
}

}  // namespace shell::webview
