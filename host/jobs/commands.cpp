/*
 * Implements the command handlers that each job engine parameterises with its own registry, folder
 * name, argument keys and error texts. Starting registers a fresh flag under a new id and waits
 * until after the reply to spawn the task, which is wrapped in run_job together with the registry.
 * Stopping or cancelling raises that same flag through the registry. The folder and delete
 * commands resolve the engine's folder from the application on every call.
 */
#include "jobs/commands.hpp"

#include "jobs/files.hpp"
#include "jobs/folder.hpp"
#include "jobs/registry.hpp"
#include "shell/error.hpp"
#include "shell/runtime.hpp"

namespace kelvo::jobs {

asio::awaitable<shell::ipc::Reply> start_job(shell::ipc::Call& call, std::shared_ptr<JobRegistry> registry,
                                             std::string_view record, std::string_view prefix, JobTaskMaker task) {
    // The record is read before any id is registered, so a malformed record throws with nothing
    // entered in the registry.
    StartArgs args = read_start_args(call, record);
    auto flag = std::make_shared<std::atomic<bool>>(false);
    std::string id = co_await register_job(*registry, prefix, flag);
    // The page holds the id before the job's first event can reach it.
    after_reply(call, [task, registry, app = call.app, id, args = std::move(args), flag] {
        // Everything is captured by value, with args moved in, because the lambda runs after this
        // coroutine has already replied.
        shell::runtime::spawn_detached(run_job(registry, id, task(app, id, args, flag)));
    });
    co_return shell::ipc::Reply::text(id);
}

asio::awaitable<shell::ipc::Reply> running_jobs_reply(JobRegistry& registry) {
    co_return shell::ipc::Reply::json(co_await running_jobs(registry));
}

asio::awaitable<shell::ipc::Reply> raise_job_flag(shell::ipc::Call& call, JobRegistry& registry,
                                                  std::string_view id_key, std::string_view unknown) {
    const std::string id = shell::ipc::arg_text(call, id_key);
    // raise_flag answering false means the registry holds no job under that id, and the caller
    // gets the engine's own text.
    if (!co_await raise_flag(registry, id)) throw shell::Error(std::string(unknown));
    co_return shell::ipc::Reply::null();
}

asio::awaitable<shell::ipc::Reply> job_folder_reply(shell::ipc::Call& call, std::string_view folder_name,
                                                    std::string_view create_failure) {
    // Resolved again on each call rather than stored, so the path follows whatever the application
    // reports at that moment.
    const std::filesystem::path folder = resolve_job_folder(*call.app, folder_name);
    try {
        co_await create_directory_tree(folder);
    } catch (const shell::Error& error) {
        throw shell::Error(std::string(create_failure) + error.what());
    }
    // As JSON text, bytes of the path that are not UTF-8 become U+FFFD.
    co_return shell::ipc::Reply::json(folder.string());
}

asio::awaitable<shell::ipc::Reply> delete_job_file(shell::ipc::Call& call, std::string_view folder_name,
                                                   std::string_view failure) {
    const std::string text = shell::ipc::arg_text(call, "filePath");
    const std::filesystem::path folder = resolve_job_folder(*call.app, folder_name);
    try {
        // Only the checked file's last component is kept and rejoined under the folder name, so
        // the delete targets a name directly inside that folder even though the text came from the
        // page.
        const std::filesystem::path file = file_directly_inside(text, folder, folder_name);
        // Walked from the data folder, so a job folder swapped for a link cannot lead elsewhere.
        co_await delete_file(folder.parent_path(), std::filesystem::path(folder_name) / file.filename());
    } catch (const shell::Error& error) {
        // A refused path and a failed unlink are both reported under the same prefix.
        throw shell::Error(std::string(failure) + error.what());
    }
    co_return shell::ipc::Reply::null();
}

}  // namespace kelvo::jobs
