#include "webview/gtk/backend_core.hpp"

#include <gtk/gtk.h>

#include "webview/gtk/main_window.hpp"

namespace shell::gtk {

MainWindow* BackendCore::window_of(WebKitWebView* view) const {
    for (const auto& window : windows)
        if (window->open() && window->view() == view) return window.get();
    return nullptr;
}

void BackendCore::push_notice(WebKitWebView* view, const std::string& notice) const {
    if (!window_of(view)) return;
    // A page of another origin might define the bridge's name itself: it gets nothing.
    const char* uri = webkit_web_view_get_uri(view);
    if (!uri || !std::string_view(uri).starts_with(origin + "/")) return;
    const std::string script = "window.__SHELL_IPC__&&window.__SHELL_IPC__.receive(" + notice + ");";
    webkit_web_view_evaluate_javascript(view, script.c_str(), static_cast<gssize>(script.size()), nullptr, nullptr,
                                        nullptr, nullptr, nullptr);
}

void BackendCore::window_closed() {
    for (const auto& window : windows)
        if (window->open()) return;
    gtk_main_quit();
}

}  // namespace shell::gtk
