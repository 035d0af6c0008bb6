#include "webview/gtk/backend_core.hpp"

#include <gtk/gtk.h>

#include "webview/gtk/main_window.hpp"

namespace shell::gtk {

MainWindow* BackendCore::window_of(WebKitWebView* view) const {
    for (const auto& window : windows)
        if (window->open() && window->view() == view) return window.get();
    return nullptr;
}

void BackendCore::push_reply(WebKitWebView* view, const std::string& notice) {
    notices.flush();
    push_batch(view, "[" + notice + "]");
}

void BackendCore::push_to_all(const std::string& batch) const {
    for (const auto& window : windows)
        if (window->open()) push_batch(window->view(), batch);
}

void BackendCore::push_batch(WebKitWebView* view, const std::string& batch) const {
    if (!window_of(view)) return;
    // A page of another origin might define the bridge's name itself: it gets nothing.
    const char* uri = webkit_web_view_get_uri(view);
    if (!uri || !std::string_view(uri).starts_with(origin + "/")) return;
    // One fixed function with the batch as its argument: the engine compiles its text once, where
    // a script text of its own per notice was parsed and compiled anew each time.
    static constexpr const char* kReceive = "window.__SHELL_IPC__&&window.__SHELL_IPC__.receive(JSON.parse(batch))";
    GVariantBuilder arguments;
    g_variant_builder_init(&arguments, G_VARIANT_TYPE_VARDICT);
    if (g_utf8_validate(batch.data(), static_cast<gssize>(batch.size()), nullptr)) {
        g_variant_builder_add(&arguments, "{sv}", "batch", g_variant_new_string(batch.c_str()));
    } else {
        gchar* valid = g_utf8_make_valid(batch.data(), static_cast<gssize>(batch.size()));
        g_variant_builder_add(&arguments, "{sv}", "batch", g_variant_new_take_string(valid));
    }
    webkit_web_view_call_async_javascript_function(view, kReceive, -1, g_variant_builder_end(&arguments), nullptr,
                                                   nullptr, nullptr, nullptr, nullptr);
}

void BackendCore::window_closed() {
    for (const auto& window : windows)
        if (window->open()) return;
    gtk_main_quit();
}

}  // namespace shell::gtk
