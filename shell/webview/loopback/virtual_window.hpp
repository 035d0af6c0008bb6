#pragma once
// A loopback window: the browser's tab is the window, so the controls only keep the state a
// real window would report, and closing ends the event loop like closing the real one.
#include <functional>

#include "shell/context.hpp"
#include "shell/webview.hpp"

namespace shell::loopback {

class VirtualWindow final : public Window {
public:
    VirtualWindow(const WindowConfig& config, std::function<void()> on_close);

    const std::string& label() const { return label_; }
    bool open() const { return open_; }

    void minimize() override { minimized_ = true; }
    void toggle_maximize() override { maximized_ = !maximized_; }
    void close() override;
    void start_dragging() override {}
    void present() override { minimized_ = false; }
    WindowInfo info() const override;

private:
    std::string label_;
    WindowInfo base_;
    std::function<void()> on_close_;
    bool open_ = true;
    bool minimized_ = false;
    bool maximized_ = false;
};

}  // namespace shell::loopback
