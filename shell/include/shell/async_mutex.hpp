#pragma once
// Asynchronous permits: a waiting coroutine gives up its worker thread until a permit comes.
// Waiters are served first come, first served.
#include <asio.hpp>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

namespace shell {

class AsyncSemaphore {
public:
    explicit AsyncSemaphore(std::size_t permits) : free_(permits) {}

    // Holds one permit until destroyed.
    class Guard {
    public:
        explicit Guard(AsyncSemaphore* owner) : owner_(owner) {}
        Guard(Guard&& other) noexcept : owner_(std::exchange(other.owner_, nullptr)) {}
        Guard(const Guard&) = delete;
        Guard& operator=(const Guard&) = delete;
        Guard& operator=(Guard&&) = delete;
        ~Guard() {
            if (owner_) owner_->release();
        }

    private:
        AsyncSemaphore* owner_;
    };

    asio::awaitable<Guard> acquire();

private:
    void release();

    std::mutex mutex_;
    std::size_t free_;
    std::deque<std::function<void()>> waiters_;
};

// One permit.
class AsyncMutex : public AsyncSemaphore {
public:
    AsyncMutex() : AsyncSemaphore(1) {}
    asio::awaitable<Guard> lock() { return acquire(); }
};

}  // namespace shell
