#pragma once
// The back ends' one road onto the UI thread: tasks posted from any thread run on the default
// GLib main context strictly in the order they were posted. Replies and events both travel
// through it, which is what keeps them in order.
#include <deque>
#include <functional>
#include <mutex>

namespace shell::webview {

class UiQueue {
public:
    UiQueue() = default;
    UiQueue(const UiQueue&) = delete;
    UiQueue& operator=(const UiQueue&) = delete;

    // Must outlive every task posted to it (the back ends live until the process ends).
    void post(std::function<void()> task);

private:
    static int drain(void* self);

    std::mutex mutex_;
    std::deque<std::function<void()>> tasks_;
    bool scheduled_ = false;
};

}  // namespace shell::webview
