/*
 * Builds a window's fixed report from its config once, and info() overlays the few states the
 * controls change.
 */
#include "webview/loopback/virtual_window.hpp"

namespace shell::loopback {

VirtualWindow::VirtualWindow(const WindowConfig& config, std::function<void()> on_close)
    : label_(config.label), on_close_(std::move(on_close)) {
    base_.title = config.title;
    base_.decorated = config.decorations;
    base_.resizable = config.resizable;
    // A virtual window is maximizable exactly when it is resizable.
    base_.maximizable = config.resizable;
    base_.visible = true;
    base_.focused = true;
    base_.theme = "light";
    base_.inner_size = Size{static_cast<int>(config.width), static_cast<int>(config.height)};
    base_.outer_size = base_.inner_size;
}

void VirtualWindow::close() {
    // Only the first close runs on_close_; later calls return early.
    if (!open_) return;
    open_ = false;
    on_close_();
}

WindowInfo VirtualWindow::info() const {
    WindowInfo info = base_;
    info.visible = open_;
    info.minimized = minimized_;
    info.maximized = maximized_;
    return info;
}

}  // namespace shell::loopback
