#pragma once
// The registry side of the start and stop/cancel commands, and the start command's hand-over
// of its job to the runtime.
#include <asio.hpp>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "jobs/registries.hpp"
#include "shell/app.hpp"
#include "shell/error.hpp"
#include "shell/ipc.hpp"

namespace kelvo::jobs {

// The command's registry, as the shell supplies it.
template <class Registry>
std::shared_ptr<Registry> registry_arg(const shell::ipc::Call& call) {
    auto registry = call.app ? call.app->state<Registry>() : nullptr;
    if (!registry)
        throw shell::Error("state not managed for field `state` on command `" + call.command +
                           "`. You must call `.manage()` before using this command");
    return registry;
}

// Makes the job id `prefix` + milliseconds since 1970 and enters it, running, with `flag`. Under
// the registry's lock a taken millisecond moves on to the next free one, so ids never collide.
asio::awaitable<std::string> register_job(JobRegistry& registry, std::string_view prefix, JobFlag flag);

// Runs the task of job `id`, then takes the id off the running ones. The task's finished event
// goes out before, so a page that learns the id still runs hears its end.
asio::awaitable<void> run_job(std::shared_ptr<JobRegistry> registry, std::string id, asio::awaitable<void> task);

// The ids of the jobs whose task has not ended, in order.
asio::awaitable<std::vector<std::string>> running_jobs(JobRegistry& registry);

// Raises the flag of `id`; false when the registry holds no such id.
asio::awaitable<bool> raise_flag(JobRegistry& registry, const std::string& id);

// Runs `start` right after the call's reply has been handed to the page, so that a job's
// events never overtake the answer that names it. Call it only once nothing can fail.
void after_reply(shell::ipc::Call& call, std::function<void()> start);

}  // namespace kelvo::jobs
