#pragma once
// Asks a web view's page process something trivial on a steady beat and says when it has not
// answered for a while. WebKit itself only notices a silent process around messages of its own,
// such as input: a page hung while nobody touches the window would stay frozen unnoticed.
#include <webkit2/webkit2.h>

#include <functional>

namespace shell::gtk {

class LivenessPing {
public:
    // `on_silent` runs once the process has not answered for `limit_s` seconds; the ping has
    // stopped by then.
    LivenessPing(WebKitWebView* view, guint limit_s, std::function<void()> on_silent);
    LivenessPing(const LivenessPing&) = delete;
    LivenessPing& operator=(const LivenessPing&) = delete;
    ~LivenessPing() { stop(); }

    // Starts pinging, or goes on; the silence is measured from now.
    void start();
    // Stops pinging; an answer still on its way is ignored.
    void stop();

private:
    static gboolean on_beat(gpointer self);
    static void on_answer(GObject* view, GAsyncResult* result, gpointer self);
    void ask();

    WebKitWebView* view_;
    gint64 limit_us_;
    std::function<void()> on_silent_;
    guint beat_ = 0;
    GCancellable* in_flight_ = nullptr;  // the one question not yet answered
    gint64 last_answer_ = 0;             // monotonic microseconds
};

}  // namespace shell::gtk
