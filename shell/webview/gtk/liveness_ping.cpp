#include "webview/gtk/liveness_ping.hpp"

#include <utility>

namespace shell::gtk {
namespace {

// Often enough that a silence is seen soon after the limit, seldom enough to cost nothing.
constexpr guint kBeatS = 2;
// A constant, evaluated in a world of its own: the page's scripts and state never see it. It
// runs on the process's main thread, the one a hung page blocks.
constexpr const char* kQuestion = "0";
constexpr const char* kWorld = "liveness";

}  // namespace

LivenessPing::LivenessPing(WebKitWebView* view, guint limit_s, std::function<void()> on_silent)
    : view_(view), limit_us_(gint64{limit_s} * G_USEC_PER_SEC), on_silent_(std::move(on_silent)) {}

void LivenessPing::start() {
    last_answer_ = g_get_monotonic_time();
    // The check yields to whatever else is ready, an answer that came in meanwhile among them.
    if (beat_ == 0) beat_ = g_timeout_add_seconds_full(G_PRIORITY_LOW, kBeatS, on_beat, this, nullptr);
}

void LivenessPing::stop() {
    if (beat_ != 0) g_source_remove(std::exchange(beat_, 0));
    if (in_flight_) {
        g_cancellable_cancel(in_flight_);
        g_clear_object(&in_flight_);
    }
}

// One question at a time: a busy page is not handed a pile of them to answer when it is free.
gboolean LivenessPing::on_beat(gpointer data) {
    auto* self = static_cast<LivenessPing*>(data);
    if (!self->in_flight_) {
        self->ask();
        return G_SOURCE_CONTINUE;
    }
    if (g_get_monotonic_time() - self->last_answer_ < self->limit_us_) return G_SOURCE_CONTINUE;
    self->beat_ = 0;
    self->stop();
    self->on_silent_();
    return G_SOURCE_REMOVE;
}

void LivenessPing::ask() {
    in_flight_ = g_cancellable_new();
    webkit_web_view_evaluate_javascript(view_, kQuestion, -1, kWorld, nullptr, in_flight_, on_answer, this);
}

// Any reply counts, an error too: the process handled the question. A stopped ping's question
// comes back cancelled, and its ping may be gone by then.
void LivenessPing::on_answer(GObject* view, GAsyncResult* result, gpointer data) {
    GError* error = nullptr;
    if (JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, &error))
        g_object_unref(value);
    const bool cancelled = g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
    g_clear_error(&error);
    if (cancelled) return;
    auto* self = static_cast<LivenessPing*>(data);
    self->last_answer_ = g_get_monotonic_time();
    g_clear_object(&self->in_flight_);
}

}  // namespace shell::gtk
