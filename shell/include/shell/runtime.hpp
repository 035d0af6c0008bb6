#pragma once
// The process-wide asynchronous runtime: worker threads running one io_context and a
// separate pool for blocking file-system calls. Created on first use, never shut down; the
// pool starts its threads as its jobs need them.
#include <asio.hpp>
#include <exception>
#include <functional>
#include <optional>
#include <type_traits>

namespace shell::runtime {

asio::io_context& io();

namespace detail {
asio::thread_pool& blocking_pool();
// Counts a job handed to the blocking pool, and starts another pool thread when every one
// has a job (up to the pool's size); the job's end is counted by blocking_job_done.
void blocking_job_posted();
void blocking_job_done();
}  // namespace detail

// Runs `job` on the blocking pool; it must not throw.
template <class F>
void post_blocking(F job) {
    detail::blocking_job_posted();
    asio::post(detail::blocking_pool(), [job = std::move(job)]() mutable {
        job();
        detail::blocking_job_done();
    });
}

// Spawns a detached coroutine on the runtime. Nothing waits for it; an exception that
// escapes it is swallowed (tasks report their own outcome before they end).
void spawn_detached(asio::awaitable<void> task);

// Runs `fn` on the blocking pool and resumes the caller on the runtime with its result.
// An exception thrown by `fn` is rethrown in the caller.
template <class F>
auto run_blocking(F fn) -> asio::awaitable<std::invoke_result_t<F>> {
    using R = std::invoke_result_t<F>;
    auto executor = co_await asio::this_coro::executor;
    if constexpr (std::is_void_v<R>) {
        std::exception_ptr error;
        co_await asio::async_initiate<const asio::use_awaitable_t<>, void()>(
            [&](auto handler) {
                post_blocking([&, handler = std::move(handler), executor]() mutable {
                    try {
                        fn();
                    } catch (...) {
                        error = std::current_exception();
                    }
                    asio::post(executor, std::move(handler));
                });
            },
            asio::use_awaitable);
        if (error) std::rethrow_exception(error);
    } else {
        std::optional<R> result;
        std::exception_ptr error;
        co_await asio::async_initiate<const asio::use_awaitable_t<>, void()>(
            [&](auto handler) {
                post_blocking([&, handler = std::move(handler), executor]() mutable {
                    try {
                        result.emplace(fn());
                    } catch (...) {
                        error = std::current_exception();
                    }
                    asio::post(executor, std::move(handler));
                });
            },
            asio::use_awaitable);
        if (error) std::rethrow_exception(error);
        co_return std::move(*result);
    }
}

// Suspends the calling coroutine for `duration` without holding a worker thread.
asio::awaitable<void> sleep_for(std::chrono::milliseconds duration);

}  // namespace shell::runtime
