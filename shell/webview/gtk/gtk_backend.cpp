#include "webview/gtk/gtk_backend.hpp"

#include <gtk/gtk.h>

#include <cctype>

#include "shell/app.hpp"
#include "shell/error.hpp"
#include "webview/bridge.hpp"
#include "webview/gtk/automation.hpp"
#include "webview/gtk/backend_core.hpp"
#include "webview/gtk/file_server.hpp"
#include "webview/gtk/main_window.hpp"
#include "webview/gtk/schemes.hpp"
#include "webview/ipc_exchange.hpp"
#include "webview/local_files.hpp"
#include "webview/open_windows.hpp"
#include "webview/secret_token.hpp"

namespace shell::gtk {
namespace {

// The application's own scheme: its product name in lower case, letters and digits only.
std::string app_scheme_of(const Identity& identity) {
    std::string scheme;
    for (unsigned char c : identity.product_name)
        if (std::isalnum(c)) scheme.push_back(static_cast<char>(std::tolower(c)));
    if (scheme.empty() || !std::isalpha(static_cast<unsigned char>(scheme.front()))) scheme.insert(0, "app");
    return scheme;
}

}  // namespace

GtkBackend::GtkBackend() : core_(std::make_unique<BackendCore>()) {}
GtkBackend::~GtkBackend() = default;

void GtkBackend::run(AppHandle& app, const std::function<void()>& on_ready) {
    const Config& config = app.config();
    core_->app = &app;
    core_->app_scheme = app_scheme_of(config.identity);
    core_->origin = core_->app_scheme + "://localhost";

    g_set_prgname(core_->app_scheme.c_str());
    g_set_application_name(config.identity.product_name.c_str());
    if (!gtk_init_check(nullptr, nullptr)) throw Error("cannot open the display");
    // The web process's JavaScript heaps grow as on a machine of less memory than this (2x their
    // survivors, no holding off collections) on every machine: with a lot of memory the engine
    // lets a worker that parses a large document hold several times what it keeps. Set before the
    // web process starts, which takes it from the environment; a value already set is kept.
    g_setenv("JSC_aggressiveHeapThresholdInMB", "65536", FALSE);

    WebKitWebContext* context = create_web_context(*core_, config);
    core_->automated = enable_automation(*core_, context);
    core_->files = std::make_unique<FileServer>(
        webview::resolve_scope(config.asset_protocol_scope, app_local_data_dir(config.identity)), core_->origin);
    core_->frame_key = webview::new_secret();
    const std::string prelude = webview::page_prelude(
        app, {std::string(kIpcScheme) + "://localhost/", core_->files->base(), "", core_->frame_key});
    for (const WindowConfig& window : config.windows)
        core_->windows.push_back(std::make_unique<MainWindow>(*core_, context, window, app.context().icon, prelude));
    on_ready();
    if (!core_->windows.empty()) gtk_main();
}

void GtkBackend::emit(std::string_view event, std::string payload_json) {
    post([core = core_.get(), notice = webview::event_notice(event, payload_json)] { core->notices.send(notice); });
}

void GtkBackend::emit_latest(std::string_view event, std::string_view key, std::string payload_json) {
    post([core = core_.get(), event = std::string(event), key = std::string(key),
          notice = webview::event_notice(event, payload_json)]() mutable {
        core->notices.send_latest(event, key, std::move(notice));
    });
}

std::string GtkBackend::app_origin() const { return core_->origin; }

void GtkBackend::post(std::function<void()> task) { core_->queue.post(std::move(task)); }

Window* GtkBackend::window(std::string_view label) { return webview::open_window(core_->windows, label); }

std::vector<std::string> GtkBackend::window_labels() const { return webview::open_window_labels(core_->windows); }

}  // namespace shell::gtk
