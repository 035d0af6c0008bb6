// What the "window" plug-in may ask of a GTK window, in physical pixels.
#include <cstring>

#include "webview/gtk/main_window.hpp"

namespace shell::gtk {
namespace {

// Turns GDK's logical coordinates into physical pixels by the integer scale factor: at scale 2,
// the point (10, 20) becomes (20, 40).
Point scaled(int x, int y, int scale) { return Point{x * scale, y * scale}; }
Size scaled_size(int width, int height, int scale) { return Size{width * scale, height * scale}; }

// Reads one monitor's bounds and work area and scales both by that monitor's own factor, which can
// differ from the window's; a monitor with no model name gets an empty one.
Monitor monitor_info(GdkMonitor* monitor) {
    const int scale = gdk_monitor_get_scale_factor(monitor);
    GdkRectangle geometry, work_area;
    gdk_monitor_get_geometry(monitor, &geometry);
    gdk_monitor_get_workarea(monitor, &work_area);
    const char* model = gdk_monitor_get_model(monitor);
    return Monitor{model ? model : "",
                   scaled(geometry.x, geometry.y, scale),
                   scaled_size(geometry.width, geometry.height, scale),
                   scaled(work_area.x, work_area.y, scale),
                   scaled_size(work_area.width, work_area.height, scale),
                   static_cast<double>(scale)};
}

// Reports "dark" when the settings ask for the dark variant or the theme's name contains "dark" or
// "Dark" (so "Adwaita-dark" counts), otherwise "light"; the name string from g_object_get is freed
// before returning.
std::string theme_of(GtkWidget* widget) {
    GtkSettings* settings = gtk_widget_get_settings(widget);
    gboolean prefer_dark = FALSE;
    gchar* theme_name = nullptr;
    g_object_get(settings, "gtk-application-prefer-dark-theme", &prefer_dark, "gtk-theme-name", &theme_name, nullptr);
    const bool dark = prefer_dark || (theme_name && std::strstr(theme_name, "dark") != nullptr) ||
                      (theme_name && std::strstr(theme_name, "Dark") != nullptr);
    g_free(theme_name);
    return dark ? "dark" : "light";
}

}  // namespace

// Returns a default WindowInfo when no window exists yet. Before the window is realized it has no
// GdkWindow, so the state flags stay clear, positions keep their defaults and the outer size
// equals the inner size.
WindowInfo MainWindow::info() const {
    WindowInfo info;
    if (!window_) return info;
    GtkWindow* window = GTK_WINDOW(window_);
    GdkWindow* surface = gtk_widget_get_window(window_);
    const GdkWindowState state = surface ? gdk_window_get_state(surface) : GdkWindowState{};
    const int scale = gtk_widget_get_scale_factor(window_);

    info.title = gtk_window_get_title(window) ? gtk_window_get_title(window) : "";
    info.maximized = gtk_window_is_maximized(window);
    info.minimized = state & GDK_WINDOW_STATE_ICONIFIED;
    info.fullscreen = state & GDK_WINDOW_STATE_FULLSCREEN;
    info.always_on_top = state & GDK_WINDOW_STATE_ABOVE;
    info.focused = gtk_window_is_active(window);
    info.visible = gtk_widget_get_visible(window_);
    info.decorated = gtk_window_get_decorated(window);
    info.resizable = gtk_window_get_resizable(window);
    info.enabled = gtk_widget_is_sensitive(window_);
    info.closable = gtk_window_get_deletable(window);
    // Derived from resizability rather than read from the window.
    info.maximizable = info.resizable;
    info.scale_factor = scale;
    info.theme = theme_of(window_);

    int width = 0, height = 0;
    gtk_window_get_size(window, &width, &height);
    // The client size in physical pixels: an 800 by 600 window at scale 2 reports 1600 by 1200.
    info.inner_size = scaled_size(width, height, scale);
    info.outer_size = info.inner_size;
    if (surface) {
        int x = 0, y = 0;
        gdk_window_get_origin(surface, &x, &y);
        info.inner_position = scaled(x, y, scale);
        GdkRectangle frame;
        // The frame extents include the window manager's decorations, so the outer position and
        // size can differ from the inner ones.
        gdk_window_get_frame_extents(surface, &frame);
        info.outer_position = scaled(frame.x, frame.y, scale);
        info.outer_size = scaled_size(frame.width, frame.height, scale);
    }

    GdkDisplay* display = gtk_widget_get_display(window_);
    for (int i = 0; i < gdk_display_get_n_monitors(display); ++i)
        info.monitors.push_back(monitor_info(gdk_display_get_monitor(display, i)));
    if (surface) {
        if (GdkMonitor* current = gdk_display_get_monitor_at_window(display, surface))
            info.current_monitor = monitor_info(current);
    }
    GdkMonitor* primary = gdk_display_get_primary_monitor(display);
    // With no primary monitor set, the first monitor stands in for it.
    if (!primary && gdk_display_get_n_monitors(display) > 0) primary = gdk_display_get_monitor(display, 0);
    if (primary) info.primary_monitor = monitor_info(primary);

    GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(display));
    int pointer_x = 0, pointer_y = 0;
    if (pointer) gdk_device_get_position(pointer, nullptr, &pointer_x, &pointer_y);
    // The pointer stays at (0, 0) when the seat has no pointer, and is scaled by the window's
    // factor, not the monitor's.
    info.cursor_position = scaled(pointer_x, pointer_y, scale);
    return info;
}

}  // namespace shell::gtk
