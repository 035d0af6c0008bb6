#pragma once
// A one-permit asynchronous mutex: a waiting coroutine gives up its worker thread until
// the permit comes. Waiters are served first come, first served.
#include <asio.hpp>
#include <deque>
#include <functional>
#include <mutex>

namespace shell {

class AsyncMutex {
public:
    class Guard {
    public:
        explicit Guard(AsyncMutex* owner) : owner_(owner) {}
        Guard(Guard&& other) noexcept : owner_(std::exchange(other.owner_, nullptr)) {}
        Guard(const Guard&) = delete;
        Guard& operator=(const Guard&) = delete;
        Guard& operator=(Guard&&) = delete;
        ~Guard() {
            if (owner_) owner_->unlock();
        }

    private:
        AsyncMutex* owner_;
    };

    asio::awaitable<Guard> lock();

private:
    void unlock();

    std::mutex mutex_;
    bool held_ = false;
    std::deque<std::function<void()>> waiters_;
};

}  // namespace shell
