/*
 * Checks a job's output path against the engine's folder below the data folder and creates the
 * file there. Each shell::Error becomes an Error outcome with one prefix, so no failure leaves as
 * an exception.
 */
#include "jobs/output_file.hpp"

#include "jobs/folder.hpp"
#include "shell/error.hpp"

namespace kelvo::jobs {

asio::awaitable<Step<OutputFile>> create_output_file(const shell::AppHandle& app, std::string_view text,
                                                     std::string_view folder_name) {
    constexpr std::string_view kFailure = "Could not create output file: ";
    std::filesystem::path data, path;
    try {
        data = data_folder(app).lexically_normal();
        path = file_directly_inside(text, data / folder_name, folder_name);
    } catch (const shell::Error& error) {
        co_return failed(kFailure, error.what());
    }
    try {
        // Walked from the data folder, so a job folder swapped for a link cannot lead elsewhere.
        std::filesystem::path relative = path.lexically_relative(data);
        FileWriter writer = co_await create_file(data, relative);
        co_return OutputFile{std::move(data), std::move(relative), std::move(writer)};
    } catch (const shell::Error& error) {
        co_return failed(kFailure, error.what());
    }
}

}  // namespace kelvo::jobs
