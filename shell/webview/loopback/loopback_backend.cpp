/*
 * Runs the shell as a local HTTP server on a loopback address for an external browser. run() fills
 * the shared ServerCore and registers an early handler that screens each request once its headers
 * are in, plus a full handler that answers it. It then listens, mints the token and frame key,
 * prints the address and spins the main loop until no virtual window is left open. The other
 * methods reach the running server only through core_, posting work onto its queue.
 */
#include "webview/loopback/loopback_backend.hpp"

#include <sodium.h>

#include <cstdio>
#include <filesystem>

#include "shell/app.hpp"
#include "shell/error.hpp"
#include "webview/bridge.hpp"
#include "webview/ipc_exchange.hpp"
#include "webview/local_files.hpp"
#include "webview/loopback/server_core.hpp"
#include "webview/loopback/token_gate.hpp"
#include "webview/open_windows.hpp"
#include "webview/secret_token.hpp"
#include "webview/soup_listen.hpp"

namespace shell::loopback {
namespace {

void on_headers(SoupServer*, SoupServerMessage* message, const char*, GHashTable* query, gpointer core) {
    screen_request(*static_cast<ServerCore*>(core), message, query);
}

void on_request(SoupServer*, SoupServerMessage* message, const char*, GHashTable*, gpointer core) {
    handle_request(*static_cast<ServerCore*>(core), message);
}

// An address in 127.0.0.0/8 of the data folder's own: cookies do not tell ports apart, so the
// token's cookie, bound to this host, reaches no other local server. The same folder gives the
// same address, so the page's origin (and its stored data) stays across starts.
std::string own_loopback_host(const std::filesystem::path& data_dir) {
    const std::string path = data_dir.string();
    unsigned char digest[16];
    crypto_generichash(digest, sizeof digest, reinterpret_cast<const unsigned char*>(path.data()), path.size(), nullptr,
                       0);
    // The last octet is 2 + digest[2] % 253, so it falls between 2 and 254; the first two hash
    // bytes give the middle octets, each 0 to 255.
    return "127." + std::to_string(digest[0]) + "." + std::to_string(digest[1]) + "." +
           std::to_string(2 + digest[2] % 253);
}

}  // namespace

LoopbackBackend::LoopbackBackend(std::uint16_t port) : core_(std::make_unique<ServerCore>()) { core_->port = port; }
LoopbackBackend::~LoopbackBackend() = default;

void LoopbackBackend::run(AppHandle& app, const std::function<void()>& on_ready) {
    ServerCore& core = *core_;
    const Config& config = app.config();
    core.app = &app;
    const std::filesystem::path data_dir = app_local_data_dir(config.identity);
    core.file_scope = webview::resolve_scope(config.asset_protocol_scope, data_dir);
    core.loop = g_main_loop_new(nullptr, FALSE);
    core.server = webview::new_quiet_server();
    // Both handlers get a raw pointer to core, which core_ keeps alive for the backend's whole
    // lifetime.
    soup_server_add_early_handler(core.server, nullptr, on_headers, &core, nullptr);
    soup_server_add_handler(core.server, nullptr, on_request, &core, nullptr);
    core.host = own_loopback_host(data_dir);
    // Listening returns the real port, which replaces 0; the origin below is built from it, so it
    // has to come after this line.
    core.port = webview::listen_on_loopback(core.server, core.port, core.host);

    core.token = webview::new_secret();
    core.origin = "http://" + core.host + ":" + std::to_string(core.port);
    core.frame_key = webview::new_secret();
    core.prelude =
        webview::page_prelude(app, {core.origin + std::string(kIpcPrefix), core.origin + std::string(kFilePrefix),
                                    core.origin + std::string(kNoticePath), core.frame_key});
    for (const WindowConfig& window : config.windows) {
        // Each window's close callback quits the loop only once no window is still open.
        core.windows.push_back(std::make_unique<VirtualWindow>(window, [&core] {
            for (const auto& other : core.windows)
                if (other->open()) return;
            g_main_loop_quit(core.loop);
        }));
    }
    // Printed and flushed before on_ready, so a test reading standard output can start the browser
    // at once.
    std::printf("LOOPBACK_URL=%s/?token=%s\n", core.origin.c_str(), core.token.c_str());
    std::fflush(stdout);
    on_ready();
    // With no windows configured the loop never runs, and run() returns right after on_ready.
    if (!core.windows.empty()) g_main_loop_run(core.loop);
}

void LoopbackBackend::emit(std::string_view event, std::string payload_json) {
    // The notice is built here on the caller's thread; only the send is posted to the queue.
    post([core = core_.get(), notice = webview::event_notice(event, payload_json)] { core->notices.send(notice); });
}

void LoopbackBackend::emit_latest(std::string_view event, std::string_view key, std::string payload_json) {
    post([core = core_.get(), event = std::string(event), key = std::string(key),
          notice = webview::event_notice(event, payload_json)]() mutable {
        core->notices.send_latest(event, key, std::move(notice));
    });
}

std::string LoopbackBackend::app_origin() const { return core_->origin; }

void LoopbackBackend::post(std::function<void()> task) { core_->queue.post(std::move(task)); }

Window* LoopbackBackend::window(std::string_view label) { return webview::open_window(core_->windows, label); }

std::vector<std::string> LoopbackBackend::window_labels() const { return webview::open_window_labels(core_->windows); }

}  // namespace shell::loopback
