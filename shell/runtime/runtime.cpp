#include "shell/runtime.hpp"

#include <algorithm>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "shell/error.hpp"

namespace shell::runtime {
namespace {

constexpr unsigned kBlockingThreads = 8;

struct Runtime {
    asio::io_context io;
    asio::executor_work_guard<asio::io_context::executor_type> work{io.get_executor()};
    // Its threads start as jobs come (blocking_job_posted), up to kBlockingThreads: a process
    // that writes one file at a time runs one, not eight, each a stack, a malloc arena and a
    // clone paid for at start.
    asio::thread_pool blocking{0};
    std::mutex blocking_mutex;
    unsigned blocking_jobs = 0;  // handed over and not yet ended
    unsigned blocking_threads = 0;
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

namespace detail {

asio::thread_pool& blocking_pool() { return instance().blocking; }

void blocking_job_posted() {
    Runtime& runtime = instance();
    std::lock_guard lock(runtime.blocking_mutex);
    if (++runtime.blocking_jobs <= runtime.blocking_threads || runtime.blocking_threads == kBlockingThreads) return;
    try {
        std::thread([&runtime] { runtime.blocking.attach(); }).detach();
    } catch (const std::system_error& error) {
        if (runtime.blocking_threads == 0) fatal(std::string("failed to start the blocking pool: ") + error.what());
        return;  // the threads there take the job in turn
    }
    ++runtime.blocking_threads;
}

void blocking_job_done() {
    Runtime& runtime = instance();
    std::lock_guard lock(runtime.blocking_mutex);
    --runtime.blocking_jobs;
}

}  // namespace detail

void spawn_detached(asio::awaitable<void> task) {
    asio::co_spawn(io(), std::move(task), [](std::exception_ptr) {});
}

asio::awaitable<void> sleep_for(std::chrono::milliseconds duration) {
    asio::steady_timer timer(co_await asio::this_coro::executor, duration);
    co_await timer.async_wait(asio::use_awaitable);
}

}  // namespace shell::runtime
