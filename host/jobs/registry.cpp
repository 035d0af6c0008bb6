/*
 * Keeps the job registries under each one's async mutex. Ids are made and entered there, run_job
 * takes an id off `running` once its task ends, and raise_flag sets a job's shared flag.
 * after_reply wraps a call's reply channel so that a job starts only after its reply is sent.
 */
#include "jobs/registry.hpp"

#include <algorithm>
#include <chrono>
#include <exception>

namespace kelvo::jobs {
namespace {

// Milliseconds since 1970; 0 for a clock before it.
std::uint64_t now_millis() {
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(since).count();
    return millis > 0 ? static_cast<std::uint64_t>(millis) : 0;
}

}  // namespace

asio::awaitable<std::string> register_job(JobRegistry& registry, std::string_view prefix, JobFlag flag) {
    std::uint64_t millis = now_millis();
    auto guard = co_await registry.mutex.lock();
    std::string id;
    // A taken id moves on to the next millisecond. With prefix "p" and "p1000" already entered, a
    // second registration in the same millisecond gets "p1001".
    do {
        id = std::string(prefix) + std::to_string(millis++);
    } while (registry.jobs.contains(id));
    registry.jobs.emplace(id, std::move(flag));
    registry.running.insert(id);
    co_return id;
}

asio::awaitable<void> run_job(std::shared_ptr<JobRegistry> registry, std::string id, asio::awaitable<void> task) {
    // A task reports its failures in its finished event; anything else it throws still ends it.
    std::exception_ptr thrown;
    try {
        co_await std::move(task);
    } catch (...) {
        thrown = std::current_exception();
    }
    {
        auto guard = co_await registry->mutex.lock();
        registry->running.erase(id);
    }
    if (thrown) std::rethrow_exception(thrown);
}

asio::awaitable<std::vector<std::string>> running_jobs(JobRegistry& registry) {
    auto guard = co_await registry.mutex.lock();
    std::vector<std::string> ids(registry.running.begin(), registry.running.end());
    std::ranges::sort(ids);
    co_return ids;
}

asio::awaitable<bool> raise_flag(JobRegistry& registry, const std::string& id) {
    auto guard = co_await registry.mutex.lock();
    const auto found = registry.jobs.find(id);
    if (found == registry.jobs.end()) co_return false;
    found->second->store(true, std::memory_order_relaxed);
    co_return true;
}

void after_reply(shell::ipc::Call& call, std::function<void()> start) {
    // The previous channel is captured and sent to first, and only then does `start` run. If no
    // reply is ever sent, the job never starts.
    call.reply = shell::ipc::ReplyChannel([answer = call.reply, start = std::move(start)](shell::ipc::Reply reply) {
        answer.send(std::move(reply));
        start();
    });
}

}  // namespace kelvo::jobs
