#pragma once
// What the shell needs of a web-view back end (GTK window, loopback server, …).
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace shell {
class AppHandle;

struct Point {
    int x = 0, y = 0;
};
struct Size {
    int width = 0, height = 0;
};

struct Monitor {
    std::string name;
    Point position;
    Size size;
    Point work_position;
    Size work_size;
    double scale_factor = 1;
};

// What the "window" plug-in answers about one window. Positions and sizes are physical pixels.
struct WindowInfo {
    std::string title;
    bool maximized = false, minimized = false, fullscreen = false, focused = false;
    bool visible = false, decorated = false, resizable = false, always_on_top = false;
    bool enabled = true, closable = true, minimizable = true, maximizable = true;
    Point inner_position, outer_position;
    Size inner_size, outer_size;
    double scale_factor = 1;
    std::string theme;  // "light" or "dark"
    std::optional<Monitor> current_monitor, primary_monitor;
    std::vector<Monitor> monitors;
    Point cursor_position;
};

// One top-level window as the "window" plug-in drives it; used on the UI thread only.
class Window {
public:
    virtual ~Window() = default;
    virtual void minimize() = 0;
    virtual void toggle_maximize() = 0;
    // Closing the last window ends the event loop.
    virtual void close() = 0;
    // Starts a move of the window by the pointer, from the press that asked for it.
    virtual void start_dragging() = 0;
    // Shows the window (restored from minimized) in front, with the focus.
    virtual void present() = 0;
    virtual WindowInfo info() const = 0;
};

class WebviewBackend {
public:
    virtual ~WebviewBackend() = default;
    // Runs the event loop on the calling (main) thread. When the loop is ready the back end
    // creates the configuration's windows and calls `on_ready`; a window that cannot be
    // created throws shell::Error. Returns when the last window has closed.
    virtual void run(AppHandle& app, const std::function<void()>& on_ready) = 0;
    // Delivers an event to every web view, in order with replies; callable from any thread.
    virtual void emit(std::string_view event, std::string payload_json) = 0;
    // Like emit, for an event of which only the latest one per `key` counts (a job's progress):
    // it may wait a moment, and a later one of the same event and key may take its place. It
    // still reaches the pages before any event or reply sent after it.
    virtual void emit_latest(std::string_view event, std::string_view key, std::string payload_json) {
        (void)key;
        emit(event, std::move(payload_json));
    }
    // Whether the pages read a body of known length the host serves them (see the "http"
    // plug-in) in one answer, paced by their reading, rather than in parts of a few megabytes:
    // WebKit lets one long answer run ahead of its reader; a browser does not.
    virtual bool reads_bodies_whole() const { return false; }
    // The origin of the application's own pages ("<app scheme>://localhost"); only that origin,
    // in the top-level frame, may call anything.
    virtual std::string app_origin() const = 0;
    // Runs `task` on the UI thread after everything queued before it (replies, events);
    // callable from any thread. A back end without a UI thread of its own runs it at once.
    virtual void post(std::function<void()> task) { task(); }
    // The window with this label, or nullptr. UI thread only.
    virtual Window* window(std::string_view) { return nullptr; }
    virtual std::vector<std::string> window_labels() const { return {}; }
};

}  // namespace shell
