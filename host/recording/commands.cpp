// The stream recorder's commands: the shared job command shapes with the recorder's texts.
#include "host/recording/commands.hpp"

#include "host/lib/jobs_commands.hpp"
#include "host/lib/jobs_registry.hpp"
#include "host/lib/jobs_start_args.hpp"
#include "host/recording/recording_task.hpp"

namespace kelvo::recording {

asio::awaitable<shell::ipc::Reply> start_recording(shell::ipc::Call& call) {
    auto state = jobs::registry_arg<RecordingState>(call);
    jobs::StartArgs args = jobs::read_start_args(call, "StartRecordingArgs");
    // The output path is checked by the task, which reports a refused one in its finished event.
    jobs::JobTaskMaker task = [app = call.app, url = std::move(args.url),
                               output = std::move(args.output_path)](std::string id, JobFlag stop) {
        return recording_task(RecordingJob{app, std::move(id), url, output, stop});
    };
    co_return co_await jobs::start_job(call, *state, "rec_", std::move(task));
}

asio::awaitable<shell::ipc::Reply> stop_recording(shell::ipc::Call& call) {
    auto state = jobs::registry_arg<RecordingState>(call);
    co_return co_await jobs::raise_job_flag(call, *state, "recordingId", "No active recording with that id.");
}

asio::awaitable<shell::ipc::Reply> delete_recording(shell::ipc::Call& call) {
    co_return co_await jobs::delete_job_file(call, "recordings", "Could not delete recording file: ");
}

asio::awaitable<shell::ipc::Reply> recordings_directory(shell::ipc::Call& call) {
    co_return co_await jobs::job_folder_reply(call, "recordings", "Could not create recordings directory: ");
}

}  // namespace kelvo::recording
