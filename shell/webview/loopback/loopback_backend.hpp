#pragma once
// The loopback back end: the same shell served to an external browser on 127.0.0.1, so a
// browser driven by a test can run the real page against the real host. Every request must
// carry the per-launch secret (first as "?token=", then as the cookie it sets); a request
// without it is refused with 403 and does nothing. The server listens on a loopback address
// of its own (127.x.y.z), so the cookie goes to no other local server. Built only into a test
// executable.
#include <cstdint>
#include <memory>

#include "shell/webview.hpp"

namespace shell::loopback {

struct ServerCore;

class LoopbackBackend final : public WebviewBackend {
public:
    // Port 0 takes a free one. Once listening, run() prints the page's address with its token
    // as one line, "LOOPBACK_URL=http://<host>:<port>/?token=<token>", to standard output.
    explicit LoopbackBackend(std::uint16_t port = 0);
    ~LoopbackBackend() override;

    void run(AppHandle& app, const std::function<void()>& on_ready) override;
    void emit(std::string_view event, std::string payload_json) override;
    void emit_latest(std::string_view event, std::string_view key, std::string payload_json) override;
    bool reads_bodies_whole() const override { return true; }
    std::string app_origin() const override;
    void post(std::function<void()> task) override;
    Window* window(std::string_view label) override;
    std::vector<std::string> window_labels() const override;

private:
    std::unique_ptr<ServerCore> core_;
};

}  // namespace shell::loopback
