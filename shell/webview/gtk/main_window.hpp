#pragma once
// One configured window: a GTK window holding the web view that shows the application.
#include <webkit2/webkit2.h>

#include <memory>
#include <string>

#include "shell/context.hpp"
#include "shell/webview.hpp"
#include "webview/gtk/liveness_ping.hpp"

namespace shell::gtk {

struct BackendCore;

class MainWindow final : public Window {
public:
    // `prelude` runs in the application's pages before their own scripts. Throws shell::Error
    // when the window cannot be made.
    MainWindow(BackendCore& core, WebKitWebContext* context, const WindowConfig& config, const Icon& icon,
               const std::string& prelude);
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    const std::string& label() const { return label_; }
    WebKitWebView* view() const { return view_; }
    bool open() const { return window_ != nullptr; }

    void minimize() override;
    void toggle_maximize() override;
    void close() override;
    void start_dragging() override;
    void present() override;
    WindowInfo info() const override;

private:
    struct Press {
        guint button = 0;
        int x_root = 0, y_root = 0;
        guint32 time = GDK_CURRENT_TIME;
    };

    static gboolean on_button_press(GtkWidget*, GdkEventButton* event, MainWindow* self);
    static void on_view_close(WebKitWebView*, MainWindow* self);
    static void on_destroy(GtkWidget*, MainWindow* self);
    static void on_web_process_ended(WebKitWebView*, WebKitWebProcessTerminationReason reason, MainWindow* self);
    static void on_responsiveness(WebKitWebView*, GParamSpec*, MainWindow* self);
    static gboolean on_unresponsive_too_long(gpointer self);
    static void on_load_changed(WebKitWebView*, WebKitLoadEvent event, MainWindow* self);

    void end_silent_web_process();
    void web_process_ended();
    void show_ended_message();
    void stop_unresponsive_timer();

    void apply_geometry(const WindowConfig& config);
    void apply_background(const Rgba& color);
    void apply_icon(const Icon& icon);

    BackendCore& core_;
    std::string label_;
    std::string start_uri_;
    GtkWidget* window_ = nullptr;
    WebKitWebView* view_ = nullptr;
    Press last_press_;
    gint64 last_web_process_end_ = 0;  // monotonic microseconds; 0: none yet
    guint unresponsive_timer_ = 0;     // runs while WebKit says the web process does not answer
    std::unique_ptr<LivenessPing> ping_;
};

}  // namespace shell::gtk
