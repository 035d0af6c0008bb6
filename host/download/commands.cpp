// The download manager's commands: the shared job command shapes with the downloader's texts.
#include "host/download/commands.hpp"

#include "host/download/download_task.hpp"
#include "host/lib/jobs_commands.hpp"
#include "host/lib/jobs_folder.hpp"
#include "host/lib/jobs_registry.hpp"
#include "host/lib/jobs_start_args.hpp"
#include "shell/error.hpp"

namespace kelvo::download {

asio::awaitable<shell::ipc::Reply> start_download(shell::ipc::Call& call) {
    auto state = jobs::registry_arg<DownloadState>(call);
    jobs::StartArgs args = jobs::read_start_args(call, "StartDownloadArgs");
    const std::filesystem::path folder = jobs::resolve_job_folder(*call.app, "downloads");
    std::filesystem::path output;
    try {
        output = jobs::file_directly_inside(args.output_path, folder, "downloads");
    } catch (const shell::Error& error) {
        throw shell::Error(std::string("Could not start download: ") + error.what());
    }
    // Named: g++ 12 destroys a temporary inside co_await twice.
    jobs::JobTaskMaker task = [app = call.app, url = std::move(args.url), output](std::string id, JobFlag cancel) {
        return download_task(DownloadJob{app, std::move(id), url, output, cancel});
    };
    co_return co_await jobs::start_job(call, *state, "dl_", std::move(task));
}

asio::awaitable<shell::ipc::Reply> cancel_download(shell::ipc::Call& call) {
    auto state = jobs::registry_arg<DownloadState>(call);
    co_return co_await jobs::raise_job_flag(call, *state, "downloadId", "No active download with that id.");
}

asio::awaitable<shell::ipc::Reply> delete_download(shell::ipc::Call& call) {
    co_return co_await jobs::delete_job_file(call, "downloads", "Could not delete download file: ");
}

asio::awaitable<shell::ipc::Reply> downloads_directory(shell::ipc::Call& call) {
    co_return co_await jobs::job_folder_reply(call, "downloads", "Could not create downloads directory: ");
}

}  // namespace kelvo::download
