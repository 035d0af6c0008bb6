// The stream recorder's commands: the shared job command shapes with the recorder's texts.
#include "recording/commands.hpp"

#include "jobs/commands.hpp"
#include "jobs/registry.hpp"
#include "recording/recording_task.hpp"

namespace kelvo::recording {

namespace {

// Adapts the generic job starter's callback shape to recording_task: the start arguments' url and
// output_path move into a RecordingJob together with the id and stop flag.
asio::awaitable<void> recording_job(std::shared_ptr<shell::AppHandle> app, std::string id, jobs::StartArgs args,
                                    JobFlag stop) {
    return recording_task(
        RecordingJob{std::move(app), std::move(id), std::move(args.url), std::move(args.output_path), std::move(stop)});
}

}  // namespace

asio::awaitable<shell::ipc::Reply> start_recording(shell::ipc::Call& call) {
    auto state = jobs::registry_arg<RecordingState>(call);
    // The registry, the argument type name and the "rec_" id prefix are shared job machinery;
    // recording specifics enter only through recording_job.
    co_return co_await jobs::start_job(call, state, "StartRecordingArgs", "rec_", recording_job);
}

asio::awaitable<shell::ipc::Reply> stop_recording(shell::ipc::Call& call) {
    auto state = jobs::registry_arg<RecordingState>(call);
    // An id that names no running recording gets this refusal text.
    co_return co_await jobs::raise_job_flag(call, *state, "recordingId", "No active recording with that id.");
}

asio::awaitable<shell::ipc::Reply> running_recordings(shell::ipc::Call& call) {
    co_return co_await jobs::running_jobs_reply(*jobs::registry_arg<RecordingState>(call));
}

asio::awaitable<shell::ipc::Reply> delete_recording(shell::ipc::Call& call) {
    co_return co_await jobs::delete_job_file(call, "recordings", "Could not delete recording file: ");
}

asio::awaitable<shell::ipc::Reply> recordings_directory(shell::ipc::Call& call) {
    // Both folder commands pass the "recordings" folder name plus a prefix placed before the
    // underlying error text.
    co_return co_await jobs::job_folder_reply(call, "recordings", "Could not create recordings directory: ");
}

}  // namespace kelvo::recording
