// The download manager's commands: the shared job command shapes with the downloader's texts.
#include "download/commands.hpp"

#include "download/download_task.hpp"
#include "jobs/commands.hpp"
#include "jobs/registry.hpp"

namespace kelvo::download {

namespace {

// Adapts the shared job start arguments to a DownloadJob, moving the URL, output path, id and
// cancel flag into it, and returns the download task that start_job runs.
asio::awaitable<void> download_job(std::shared_ptr<shell::AppHandle> app, std::string id, jobs::StartArgs args,
                                   JobFlag cancel) {
    return download_task(DownloadJob{std::move(app), std::move(id), std::move(args.url), std::move(args.output_path),
                                     std::move(cancel)});
}

}  // namespace

asio::awaitable<shell::ipc::Reply> start_download(shell::ipc::Call& call) {
    auto state = jobs::registry_arg<DownloadState>(call);
    // The shared start command, given this registry, the downloader's texts and download_job as
    // the task to run.
    co_return co_await jobs::start_job(call, state, "StartDownloadArgs", "dl_", download_job);
}

asio::awaitable<shell::ipc::Reply> cancel_download(shell::ipc::Call& call) {
    auto state = jobs::registry_arg<DownloadState>(call);
    // Reads the id from the "downloadId" argument; the given message is the error text used when
    // no active download has that id.
    co_return co_await jobs::raise_job_flag(call, *state, "downloadId", "No active download with that id.");
}

asio::awaitable<shell::ipc::Reply> running_downloads(shell::ipc::Call& call) {
    // Lists the downloads in the registry fetched from the call.
    co_return co_await jobs::running_jobs_reply(*jobs::registry_arg<DownloadState>(call));
}

asio::awaitable<shell::ipc::Reply> delete_download(shell::ipc::Call& call) {
    // Deletes a file in the "downloads" folder; the given text prefixes the error reply when
    // deletion fails.
    co_return co_await jobs::delete_job_file(call, "downloads", "Could not delete download file: ");
}

asio::awaitable<shell::ipc::Reply> downloads_directory(shell::ipc::Call& call) {
    // Replies with the "downloads" folder's path, prefixing the error reply with the given text
    // when the folder cannot be created.
    co_return co_await jobs::job_folder_reply(call, "downloads", "Could not create downloads directory: ");
}

}  // namespace kelvo::download
