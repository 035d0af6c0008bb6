#pragma once
// Suspends a coroutine, without holding a thread, until a condition on locked state holds.
#include <asio.hpp>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>

namespace shell {

// Suspends until `ready` holds, checked under `mutex` now and after every call of `waiter`: the
// side that changes the state takes the waiter under the same lock and calls it.
template <class Ready>
asio::awaitable<void> wait_until(std::mutex& mutex, std::function<void()>& waiter, Ready ready) {
    {
        // Already so: the coroutine goes on where it is, without a hop through the queue that
        // may wake another thread to resume it.
        std::lock_guard lock(mutex);
        if (ready()) co_return;
    }
    auto executor = co_await asio::this_coro::executor;
    bool done = false;
    // Named, not a temporary inside co_await: g++ 12 destroys such temporaries twice, and the
    // executor it holds may be a strand that counts its owners.
    const auto wait = [&mutex, &waiter, &ready, &done, executor](auto handler) {
        std::unique_lock lock(mutex);
        if (ready()) {
            done = true;
            lock.unlock();
            asio::post(executor, std::move(handler));
            return;
        }
        auto shared = std::make_shared<decltype(handler)>(std::move(handler));
        waiter = [shared, executor] { asio::post(executor, std::move(*shared)); };
    };
    while (!done) co_await asio::async_initiate<const asio::use_awaitable_t<>, void()>(wait, asio::use_awaitable);
}

}  // namespace shell
