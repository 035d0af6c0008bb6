#include "shell/async_mutex.hpp"

namespace shell {

asio::awaitable<AsyncSemaphore::Guard> AsyncSemaphore::acquire() {
    auto executor = co_await asio::this_coro::executor;
    // Named: g++ 12 destroys a temporary inside co_await twice (and with it the executor).
    const auto wait = [this, executor](auto handler) {
        std::unique_lock guard(mutex_);
        if (free_ > 0) {
            --free_;
            guard.unlock();
            asio::post(executor, std::move(handler));
            return;
        }
        auto shared = std::make_shared<decltype(handler)>(std::move(handler));
        waiters_.push_back([shared, executor] { asio::post(executor, std::move(*shared)); });
    };
    co_await asio::async_initiate<const asio::use_awaitable_t<>, void()>(wait, asio::use_awaitable);
    co_return Guard(this);
}

void AsyncSemaphore::release() {
    std::function<void()> next;
    {
        std::lock_guard guard(mutex_);
        if (waiters_.empty()) {
            ++free_;
            return;
        }
        // The permit passes straight to the next waiter.
        next = std::move(waiters_.front());
        waiters_.pop_front();
    }
    next();
}

}  // namespace shell
