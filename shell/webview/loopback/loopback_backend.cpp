#include "webview/loopback/loopback_backend.hpp"

#include <cstdio>

#include "shell/app.hpp"
#include "shell/error.hpp"
#include "webview/bridge.hpp"
#include "webview/ipc_exchange.hpp"
#include "webview/local_files.hpp"
#include "webview/open_windows.hpp"
#include "webview/loopback/server_core.hpp"
#include "webview/loopback/token_gate.hpp"
#include "webview/secret_token.hpp"
#include "webview/soup_listen.hpp"

namespace shell::loopback {
namespace {

void on_request(SoupServer*, SoupServerMessage* message, const char*, GHashTable* query, gpointer core) {
    handle_request(*static_cast<ServerCore*>(core), message, query);
}

}  // namespace

LoopbackBackend::LoopbackBackend(std::uint16_t port) : core_(std::make_unique<ServerCore>()) { core_->port = port; }
LoopbackBackend::~LoopbackBackend() = default;

void LoopbackBackend::run(AppHandle& app, const std::function<void()>& on_ready) {
    ServerCore& core = *core_;
    const Config& config = app.config();
    core.app = &app;
    core.file_scope = webview::resolve_scope(config.asset_protocol_scope, app_local_data_dir(config.identity));
    core.loop = g_main_loop_new(nullptr, FALSE);
    core.server = webview::new_quiet_server();
    soup_server_add_handler(core.server, nullptr, on_request, &core, nullptr);
    core.port = webview::listen_on_loopback(core.server, core.port);

    core.token = webview::new_secret();
    core.origin = "http://127.0.0.1:" + std::to_string(core.port);
    core.frame_key = webview::new_secret();
    core.prelude = webview::page_prelude(app, {core.origin + std::string(kIpcPrefix), core.origin + std::string(kFilePrefix),
                                               core.origin + std::string(kNoticePath), core.frame_key});
    for (const WindowConfig& window : config.windows) {
        core.windows.push_back(std::make_unique<VirtualWindow>(window, [&core] {
            for (const auto& other : core.windows)
                if (other->open()) return;
            g_main_loop_quit(core.loop);
        }));
    }
    std::printf("LOOPBACK_URL=%s/?token=%s\n", core.origin.c_str(), core.token.c_str());
    std::fflush(stdout);
    on_ready();
    if (!core.windows.empty()) g_main_loop_run(core.loop);
}

void LoopbackBackend::emit(std::string_view event, std::string payload_json) {
    post([core = core_.get(), notice = webview::event_notice(event, payload_json)] { core->notices.broadcast(notice); });
}

std::string LoopbackBackend::app_origin() const { return core_->origin; }

void LoopbackBackend::post(std::function<void()> task) { core_->queue.post(std::move(task)); }

Window* LoopbackBackend::window(std::string_view label) { return webview::open_window(core_->windows, label); }

std::vector<std::string> LoopbackBackend::window_labels() const { return webview::open_window_labels(core_->windows); }

}  // namespace shell::loopback
