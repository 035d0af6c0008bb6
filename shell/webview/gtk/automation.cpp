/*
 * In test builds, lets a WebDriver session drive the application's existing web views: automation
 * is allowed only when WEBKIT_INSPECTOR_SERVER is set, each started session is named after the
 * package, and its view requests get the first open window's view; other builds compile a stub
 * that returns false.
 */
#include "webview/gtk/automation.hpp"

#include "shell/app.hpp"
#include "webview/gtk/backend_core.hpp"
#include "webview/gtk/main_window.hpp"

namespace shell::gtk {

#ifdef SHELL_TEST_BUILD
namespace {

// The driver asks for a browsing context: it gets the window the application already shows.
WebKitWebView* on_create_web_view(WebKitAutomationSession*, BackendCore* core) {
    // Windows are tried in order; with none open the driver gets nullptr.
    for (const auto& window : core->windows)
        if (window->open()) return window->view();
    return nullptr;
}

void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, BackendCore* core) {
    const auto& package = core->app->context().package;
    WebKitApplicationInfo* info = webkit_application_info_new();
    webkit_application_info_set_name(info, package.name.c_str());
    webkit_automation_session_set_application_info(session, info);
    webkit_application_info_unref(info);
    g_signal_connect(session, "create-web-view", G_CALLBACK(on_create_web_view), core);
}

}  // namespace

bool enable_automation(BackendCore& core, WebKitWebContext* context) {
    // Without the variable the context is left unchanged and the caller learns automation is off.
    if (!g_getenv("WEBKIT_INSPECTOR_SERVER")) return false;
    webkit_web_context_set_automation_allowed(context, TRUE);
    g_signal_connect(context, "automation-started", G_CALLBACK(on_automation_started), &core);
    return true;
}
#else
bool enable_automation(BackendCore&, WebKitWebContext*) { return false; }
#endif

}  // namespace shell::gtk
