#include "webview/gtk/main_window.hpp"

#include <cstdio>

#include "shell/error.hpp"
#include "webview/gobject_ref.hpp"
#include "webview/gtk/backend_core.hpp"

namespace shell::gtk {
namespace {

// A second end of the web process within this time is not answered by a reload.
constexpr gint64 kReloadOnceWithinUs = 60 * G_USEC_PER_SEC;
// A web process that does not answer for this long (from its last answer to the window's own
// ping, or on top of the few seconds WebKit waits before it says so) is ended and the page loaded
// anew, as after a crash. Long enough that a page busy for a few seconds, or only starved of the
// processor on a loaded machine, is left alone.
constexpr guint kUnresponsiveLimitS = 10;

// Whether the machine has a GPU the web view could composite its frames with: a DRM render
// node. Without one, OpenGL is a software rasteriser, and compositing through it costs more than
// painting in software: a page that changes a few pixels a second spent several times the
// processor on each frame.
bool has_gpu_render_node() {
    GDir* devices = g_dir_open("/dev/dri", 0, nullptr);
    if (!devices) return false;
    bool found = false;
    while (const char* name = g_dir_read_name(devices))
        if (g_str_has_prefix(name, "renderD")) found = true;
    g_dir_close(devices);
    return found;
}

// Painting in software draws no backdrop blur; the page's stylesheet gives its translucent panels
// an opaque look when the root element carries this class.
constexpr const char* kNoBackdropFilter = "document.documentElement.classList.add('no-backdrop-filter')";

}  // namespace

using webview::GRef;

MainWindow::MainWindow(BackendCore& core, WebKitWebContext* context, const WindowConfig& config, const Icon& icon,
                       const std::string& prelude)
    : core_(core), label_(config.label) {
    auto scripts = GRef<WebKitUserContentManager>::adopt(webkit_user_content_manager_new());
    // Only the application's own pages get the bridge; a page of any other origin never sees it.
    const std::string own_pages = core.origin + "/*";
    const char* allow_list[] = {own_pages.c_str(), nullptr};
    WebKitUserScript* script = webkit_user_script_new(prelude.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allow_list, nullptr);
    webkit_user_content_manager_add_script(scripts.get(), script);
    webkit_user_script_unref(script);
    const bool composited = has_gpu_render_node();
    if (!composited) {
        WebKitUserScript* look = webkit_user_script_new(kNoBackdropFilter, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                        WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_END, allow_list, nullptr);
        webkit_user_content_manager_add_script(scripts.get(), look);
        webkit_user_script_unref(look);
    }

    // The page plays what the user picked with its sound, also when the pick was no click (the
    // first channel of a loaded list, the next episode); the web view's default holds that back.
    auto policies = GRef<WebKitWebsitePolicies>::adopt(
        webkit_website_policies_new_with_policies("autoplay", WEBKIT_AUTOPLAY_ALLOW, nullptr));
    view_ = WEBKIT_WEB_VIEW(g_object_new(
        WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager", scripts.get(), "website-policies",
        policies.get(), "is-controlled-by-automation", static_cast<gboolean>(core.automated), nullptr));
    if (!view_) throw Error("the web view could not be created");
    if (!composited)
        webkit_settings_set_hardware_acceleration_policy(webkit_web_view_get_settings(view_),
                                                         WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);

    window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window_), config.title.c_str());
    gtk_window_set_decorated(GTK_WINDOW(window_), config.decorations);
    gtk_window_set_resizable(GTK_WINDOW(window_), config.resizable);
    apply_geometry(config);
    apply_background(config.background);
    apply_icon(icon);
    gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view_));

    g_signal_connect(view_, "button-press-event", G_CALLBACK(on_button_press), this);
    g_signal_connect(view_, "close", G_CALLBACK(on_view_close), this);
    g_signal_connect(view_, "web-process-terminated", G_CALLBACK(on_web_process_ended), this);
    g_signal_connect(view_, "notify::is-web-process-responsive", G_CALLBACK(on_responsiveness), this);
    // Also while the window is minimised or hidden: its page's process answers all the same, and
    // a page that hung there (playing sound, say) is back when the user returns to it.
    ping_ = std::make_unique<LivenessPing>(view_, kUnresponsiveLimitS, [this] { end_silent_web_process(); });
    g_signal_connect(view_, "load-changed", G_CALLBACK(on_load_changed), this);
    g_signal_connect(window_, "destroy", G_CALLBACK(on_destroy), this);

    start_uri_ = core.origin + "/" + config.url;
    webkit_web_view_load_uri(view_, start_uri_.c_str());
    gtk_widget_show_all(window_);
}

void MainWindow::apply_geometry(const WindowConfig& config) {
    gtk_window_set_default_size(GTK_WINDOW(window_), static_cast<int>(config.width), static_cast<int>(config.height));
    if (config.min_width <= 0 && config.min_height <= 0) return;
    GdkGeometry hints{};
    hints.min_width = static_cast<int>(config.min_width);
    hints.min_height = static_cast<int>(config.min_height);
    gtk_window_set_geometry_hints(GTK_WINDOW(window_), nullptr, &hints, GDK_HINT_MIN_SIZE);
}

// The colour shows before the page paints: the web view's own background and the window's.
void MainWindow::apply_background(const Rgba& color) {
    const GdkRGBA rgba{color.r / 255.0, color.g / 255.0, color.b / 255.0, color.a / 255.0};
    webkit_web_view_set_background_color(view_, &rgba);
    char css[96];
    std::snprintf(css, sizeof css, "window { background-color: rgba(%u, %u, %u, %.3f); }", color.r, color.g, color.b,
                  color.a / 255.0);
    auto provider = GRef<GtkCssProvider>::adopt(gtk_css_provider_new());
    gtk_css_provider_load_from_data(provider.get(), css, -1, nullptr);
    gtk_style_context_add_provider(gtk_widget_get_style_context(window_), GTK_STYLE_PROVIDER(provider.get()),
                                   GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
}

void MainWindow::apply_icon(const Icon& icon) {
    const std::size_t expected = static_cast<std::size_t>(icon.width) * icon.height * 4;
    if (icon.width == 0 || icon.height == 0 || icon.rgba.size() != expected) return;
    GBytes* bytes = g_bytes_new(icon.rgba.data(), icon.rgba.size());
    auto pixbuf = GRef<GdkPixbuf>::adopt(
        gdk_pixbuf_new_from_bytes(bytes, GDK_COLORSPACE_RGB, TRUE, 8, static_cast<int>(icon.width),
                                  static_cast<int>(icon.height), static_cast<int>(icon.width) * 4));
    g_bytes_unref(bytes);
    gtk_window_set_icon(GTK_WINDOW(window_), pixbuf.get());
}

// The press that a drag region's start_dragging call follows: moving needs its button and place.
gboolean MainWindow::on_button_press(GtkWidget*, GdkEventButton* event, MainWindow* self) {
    self->last_press_ =
        Press{event->button, static_cast<int>(event->x_root), static_cast<int>(event->y_root), event->time};
    return FALSE;
}

void MainWindow::on_view_close(WebKitWebView*, MainWindow* self) { self->close(); }

// The page's process ended under it (a crash, or out of memory): the frameless window would
// stay frozen with no way to close it. The page is loaded anew, once; a second end within a
// minute shows a plain message instead, whose Close button closes the window. The start page is
// loaded, as the process may have ended before any page was there to reload; the page itself
// goes back to the screen it showed.
void MainWindow::on_web_process_ended(WebKitWebView*, WebKitWebProcessTerminationReason reason, MainWindow* self) {
    if (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API || !self->window_) return;
    self->web_process_ended();
}

void MainWindow::web_process_ended() {
    stop_unresponsive_timer();
    ping_->stop();
    const gint64 now = g_get_monotonic_time();
    const bool again = last_web_process_end_ != 0 && now - last_web_process_end_ < kReloadOnceWithinUs;
    last_web_process_end_ = now;
    if (again) {
        show_ended_message();
    } else {
        webkit_web_view_load_uri(view_, start_uri_.c_str());
    }
}

// A page that stops answering (a script that never returns, a stopped process, a media pipeline
// that deadlocked) would leave the window frozen for good: past the limit its process is ended and
// the page handled as after a crash. WebKit says so only around its own messages, such as input;
// the window's own ping notices it with nobody at the window.
void MainWindow::on_responsiveness(WebKitWebView* view, GParamSpec*, MainWindow* self) {
    if (webkit_web_view_get_is_web_process_responsive(view)) {
        self->stop_unresponsive_timer();
    } else if (self->unresponsive_timer_ == 0) {
        self->unresponsive_timer_ = g_timeout_add_seconds(kUnresponsiveLimitS, on_unresponsive_too_long, self);
    }
}

gboolean MainWindow::on_unresponsive_too_long(gpointer data) {
    auto* self = static_cast<MainWindow*>(data);
    self->unresponsive_timer_ = 0;
    if (self->view_ && !webkit_web_view_get_is_web_process_responsive(self->view_)) self->end_silent_web_process();
    return G_SOURCE_REMOVE;
}

// The ping runs while a page is there: a page being loaded is not yet one to ask.
void MainWindow::on_load_changed(WebKitWebView*, WebKitLoadEvent event, MainWindow* self) {
    if (event == WEBKIT_LOAD_STARTED) self->ping_->stop();
    if (event == WEBKIT_LOAD_FINISHED && self->window_) self->ping_->start();
}

void MainWindow::end_silent_web_process() {
    webkit_web_view_terminate_web_process(view_);
    web_process_ended();
}

void MainWindow::stop_unresponsive_timer() {
    if (unresponsive_timer_ == 0) return;
    g_source_remove(unresponsive_timer_);
    unresponsive_timer_ = 0;
}

void MainWindow::show_ended_message() {
    GtkWidget* dialog =
        gtk_message_dialog_new(GTK_WINDOW(window_), GtkDialogFlags(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
                               GTK_MESSAGE_ERROR, GTK_BUTTONS_CLOSE, "The page stopped working.");
    gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(dialog),
                                             "It stopped twice within a minute, so it is not loaded again. "
                                             "Close the program and start it again.");
    gtk_window_set_title(GTK_WINDOW(dialog), gtk_window_get_title(GTK_WINDOW(window_)));
    g_signal_connect(dialog, "response", G_CALLBACK(+[](GtkDialog* shown, gint, MainWindow* self) {
                         gtk_widget_destroy(GTK_WIDGET(shown));
                         self->close();
                     }),
                     this);
    gtk_widget_show(dialog);
}

void MainWindow::on_destroy(GtkWidget*, MainWindow* self) {
    self->stop_unresponsive_timer();
    self->ping_->stop();
    self->window_ = nullptr;
    self->view_ = nullptr;
    self->core_.window_closed();
}

void MainWindow::minimize() {
    if (window_) gtk_window_iconify(GTK_WINDOW(window_));
}

void MainWindow::toggle_maximize() {
    if (!window_) return;
    if (gtk_window_is_maximized(GTK_WINDOW(window_)))
        gtk_window_unmaximize(GTK_WINDOW(window_));
    else
        gtk_window_maximize(GTK_WINDOW(window_));
}

void MainWindow::present() {
    if (window_) gtk_window_present(GTK_WINDOW(window_));
}

void MainWindow::close() {
    if (window_) gtk_widget_destroy(window_);
}

void MainWindow::start_dragging() {
    if (!window_) return;
    Press press = last_press_;
    if (press.button == 0) {
        // No press seen: move from where the pointer is.
        GdkDisplay* display = gtk_widget_get_display(window_);
        GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(display));
        gdk_device_get_position(pointer, nullptr, &press.x_root, &press.y_root);
        press.button = 1;
    }
    gtk_window_begin_move_drag(GTK_WINDOW(window_), static_cast<int>(press.button), press.x_root, press.y_root,
                               press.time);
}

}  // namespace shell::gtk
