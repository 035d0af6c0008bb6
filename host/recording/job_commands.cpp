// start_recording and stop_recording: the registry side of a recording job.
#include "host/lib/jobs_registry.hpp"
#include "host/lib/jobs_start_args.hpp"
#include "host/recording/commands.hpp"
#include "host/recording/recording_task.hpp"
#include "shell/runtime.hpp"

namespace kelvo::recording {

asio::awaitable<shell::ipc::Reply> start_recording(shell::ipc::Call& call) {
    auto state = jobs::registry_arg<RecordingState>(call);
    jobs::StartArgs args = jobs::read_start_args(call, "StartRecordingArgs");
    auto stop = std::make_shared<std::atomic<bool>>(false);
    std::string id = co_await jobs::register_job(*state, "rec_", stop);
    // The page holds the id before the job's first event can reach it.
    jobs::after_reply(call, [job = RecordingJob{call.app, id, std::move(args.url), std::move(args.output_path), stop}] {
        shell::runtime::spawn_detached(recording_task(job));
    });
    co_return shell::ipc::Reply::text(id);
}

asio::awaitable<shell::ipc::Reply> stop_recording(shell::ipc::Call& call) {
    auto state = jobs::registry_arg<RecordingState>(call);
    const std::string id = shell::ipc::arg_text(call, "recordingId");
    if (!co_await jobs::raise_flag(*state, id)) throw shell::Error("No active recording with that id.");
    co_return shell::ipc::Reply::null();
}

}  // namespace kelvo::recording
