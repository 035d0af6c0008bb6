// downloads_directory and delete_download: the downloads folder and its files.
#include "host/download/commands.hpp"
#include "host/lib/jobs_files.hpp"
#include "host/lib/jobs_folder.hpp"
#include "shell/error.hpp"

namespace kelvo::download {

asio::awaitable<shell::ipc::Reply> downloads_directory(shell::ipc::Call& call) {
    const std::filesystem::path folder = jobs::resolve_job_folder(*call.app, "downloads");
    try {
        co_await jobs::create_directory_tree(folder);
    } catch (const shell::Error& error) {
        throw shell::Error(std::string("Could not create downloads directory: ") + error.what());
    }
    // As JSON text, bytes of the path that are not UTF-8 become U+FFFD.
    co_return shell::ipc::Reply::json(folder.string());
}

asio::awaitable<shell::ipc::Reply> delete_download(shell::ipc::Call& call) {
    const std::string text = shell::ipc::arg_text(call, "filePath");
    const std::filesystem::path folder = jobs::resolve_job_folder(*call.app, "downloads");
    try {
        co_await jobs::delete_file(jobs::file_directly_inside(text, folder, "downloads"));
    } catch (const shell::Error& error) {
        throw shell::Error(std::string("Could not delete download file: ") + error.what());
    }
    co_return shell::ipc::Reply::null();
}

}  // namespace kelvo::download
