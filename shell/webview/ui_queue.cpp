#include "webview/ui_queue.hpp"

#include <glib.h>

namespace shell::webview {

void UiQueue::post(std::function<void()> task) {
    std::lock_guard guard(mutex_);
    tasks_.push_back(std::move(task));
    if (scheduled_) return;
    scheduled_ = true;
    g_idle_add_full(G_PRIORITY_DEFAULT, &UiQueue::drain, this, nullptr);
}

int UiQueue::drain(void* self) {
    auto* queue = static_cast<UiQueue*>(self);
    std::deque<std::function<void()>> batch;
    {
        std::lock_guard guard(queue->mutex_);
        batch.swap(queue->tasks_);
        queue->scheduled_ = false;
    }
    // Tasks posted while this batch runs go into a later batch, after it.
    for (auto& task : batch) task();
    return G_SOURCE_REMOVE;
}

}  // namespace shell::webview
