#pragma once
// The file a job writes: checked and created at one stage, by the task, for both engines.
#include <asio.hpp>
#include <filesystem>
#include <string_view>

#include "jobs/files.hpp"
#include "jobs/outcome.hpp"
#include "shell/app.hpp"

namespace kelvo::jobs {

struct OutputFile {
    // The file is walked to from `data` (see create_file), and deleted the same way.
    std::filesystem::path data;      // the data folder
    std::filesystem::path relative;  // "<folder name>/<file name>"
    FileWriter writer;
};

// The file of `text`, created or truncated to empty, when `text` names a regular file (or
// none yet) directly inside the engine's folder `folder_name`. Otherwise, or when the system
// refuses, the Error outcome "Could not create output file: " followed by the reason.
asio::awaitable<Step<OutputFile>> create_output_file(const shell::AppHandle& app, std::string_view text,
                                                     std::string_view folder_name);

}  // namespace kelvo::jobs
