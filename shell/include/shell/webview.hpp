#pragma once
// What the shell needs of a web-view back end (GTK window, loopback server, …).
#include <functional>
#include <string>
#include <string_view>

namespace shell {
class AppHandle;

class WebviewBackend {
public:
    virtual ~WebviewBackend() = default;
    // Runs the event loop on the calling (main) thread. When the loop is ready the back end
    // creates the configuration's windows and calls `on_ready`; a window that cannot be
    // created throws shell::Error. Returns when the last window has closed.
    virtual void run(AppHandle& app, const std::function<void()>& on_ready) = 0;
    // Delivers an event to every web view, in order with replies; callable from any thread.
    virtual void emit(std::string_view event, std::string payload_json) = 0;
    // The origin of the application's own pages ("kelvo://localhost"); only that origin,
    // in the top-level frame, may call anything.
    virtual std::string app_origin() const = 0;
};

}  // namespace shell
