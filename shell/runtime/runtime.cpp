#include "shell/runtime.hpp"

#include <algorithm>
#include <thread>
#include <vector>

#include "shell/error.hpp"

namespace shell::runtime {
namespace {

struct Runtime {
    asio::io_context io;
    asio::executor_work_guard<asio::io_context::executor_type> work{io.get_executor()};
    asio::thread_pool blocking{8};
    std::vector<std::thread> workers;

    Runtime() {
        const unsigned count = std::clamp(std::thread::hardware_concurrency(), 2u, 8u);
        try {
            for (unsigned i = 0; i < count; ++i) workers.emplace_back([this] { io.run(); });
        } catch (const std::system_error& error) {
            fatal(std::string("failed to start the asynchronous runtime: ") + error.what());
        }
        // The runtime lives until the process ends; its threads are never joined.
        for (auto& worker : workers) worker.detach();
    }
};

Runtime& instance() {
    // Intentionally leaked: tasks may still run while static destructors would run.
    static Runtime* runtime = new Runtime();
    return *runtime;
}

}  // namespace

asio::io_context& io() { return instance().io; }
asio::thread_pool& blocking_pool() { return instance().blocking; }

void spawn_detached(asio::awaitable<void> task) {
    asio::co_spawn(io(), std::move(task), [](std::exception_ptr) {});
}

asio::awaitable<void> sleep_for(std::chrono::milliseconds duration) {
    asio::steady_timer timer(co_await asio::this_coro::executor, duration);
    co_await timer.async_wait(asio::use_awaitable);
}

}  // namespace shell::runtime
