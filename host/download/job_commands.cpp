// start_download and cancel_download: the registry side of a download job.
#include "host/download/commands.hpp"
#include "host/download/download_task.hpp"
#include "host/lib/jobs_folder.hpp"
#include "host/lib/jobs_registry.hpp"
#include "host/lib/jobs_start_args.hpp"
#include "shell/runtime.hpp"

namespace kelvo::download {

asio::awaitable<shell::ipc::Reply> start_download(shell::ipc::Call& call) {
    auto state = jobs::registry_arg<DownloadState>(call);
    jobs::StartArgs args = jobs::read_start_args(call, "StartDownloadArgs");

    const std::filesystem::path folder = jobs::resolve_job_folder(*call.app, "downloads");
    std::filesystem::path output;
    try {
        // The path must name a file directly inside the downloads folder; a refusal throws before
        // any id is registered, so no registry entry is left behind.
        output = jobs::file_directly_inside(args.output_path, folder, "downloads");
    } catch (const shell::Error& error) {
        throw shell::Error(std::string("Could not start download: ") + error.what());
    }

    // This one flag is shared three ways: cancel_download raises it through the registry, the HTTP
    // request aborts on it, and the task checks it after each drain report.
    auto cancel = std::make_shared<std::atomic<bool>>(false);
    std::string id = co_await jobs::register_job(*state, "dl_", cancel);

    // The page holds the id before the job's first event can reach it.
    jobs::after_reply(call, [job = DownloadJob{call.app, id, std::move(args.url), std::move(output), cancel}] {
        // The job is captured by value, so the detached task owns its copy after this coroutine
        // returns.
        shell::runtime::spawn_detached(download_task(job));
    });
    co_return shell::ipc::Reply::text(id);
}

asio::awaitable<shell::ipc::Reply> cancel_download(shell::ipc::Call& call) {
    auto state = jobs::registry_arg<DownloadState>(call);
    const std::string id = shell::ipc::arg_text(call, "downloadId");
    // False from raise_flag means no registered download has that id; the call fails instead of
    // being ignored.
    if (!co_await jobs::raise_flag(*state, id)) throw shell::Error("No active download with that id.");
    co_return shell::ipc::Reply::null();
}

}  // namespace kelvo::download
