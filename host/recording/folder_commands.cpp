// recordings_directory and delete_recording: the recordings folder and its files.
#include "host/lib/jobs_files.hpp"
#include "host/lib/jobs_folder.hpp"
#include "host/recording/commands.hpp"
#include "shell/error.hpp"

namespace kelvo::recording {

asio::awaitable<shell::ipc::Reply> recordings_directory(shell::ipc::Call& call) {
    // The folder path is resolved first and then created, so the reply is sent only after creation
    // succeeded.
    std::filesystem::path folder = jobs::resolve_job_folder(*call.app, "recordings");
    try {
        co_await jobs::create_directory_tree(folder);
    } catch (const shell::Error& error) {
        // The underlying error text is kept after the recordings prefix, so the page sees both.
        throw shell::Error(std::string("Could not create recordings directory: ") + error.what());
    }
    co_return shell::ipc::Reply::text(folder.string());
}

asio::awaitable<shell::ipc::Reply> delete_recording(shell::ipc::Call& call) {
    const std::string text = shell::ipc::arg_text(call, "filePath");
    try {
        const std::filesystem::path folder = jobs::job_folder(*call.app, "recordings");
        // The page's text is checked against the recordings folder before any deletion. A refusal
        // here gets the same prefix as a failed delete.
        std::filesystem::path file = jobs::file_directly_inside(text, folder, "recordings");
        co_await jobs::delete_file(std::move(file));
    } catch (const shell::Error& error) {
        throw shell::Error(std::string("Could not delete recording file: ") + error.what());
    }
    co_return shell::ipc::Reply::null();
}

}  // namespace kelvo::recording
