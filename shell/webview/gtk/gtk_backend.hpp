#pragma once
// The real window: a GTK 3 window per configured window, each holding a WebKitGTK web view
// that loads the application's pages from its own secure scheme.
#include <memory>

#include "shell/webview.hpp"

namespace shell::gtk {

struct BackendCore;

class GtkBackend final : public WebviewBackend {
public:
    GtkBackend();
    ~GtkBackend() override;

    void run(AppHandle& app, const std::function<void()>& on_ready) override;
    void emit(std::string_view event, std::string payload_json) override;
    void emit_latest(std::string_view event, std::string_view key, std::string payload_json) override;
    std::string app_origin() const override;
    void post(std::function<void()> task) override;
    Window* window(std::string_view label) override;
    std::vector<std::string> window_labels() const override;

private:
    std::unique_ptr<BackendCore> core_;
};

}  // namespace shell::gtk
