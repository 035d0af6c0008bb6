#pragma once
// A job engine's folder below the application's local data folder, and the only files a job
// may write or delete: regular files directly inside it (no NUL, no "..", no link, no folder).
#include <filesystem>
#include <string_view>

#include "shell/app.hpp"

namespace kelvo::jobs {

// "<local data>/<identifier>", where the job folders lie. Throws shell::Error("unknown path").
std::filesystem::path data_folder(const shell::AppHandle& app);
// "<local data>/<identifier>/<name>", not created. Throws shell::Error("unknown path").
std::filesystem::path job_folder(const shell::AppHandle& app, std::string_view name);
// The same, its failure as the commands report it: "Could not resolve app data directory: …".
std::filesystem::path resolve_job_folder(const shell::AppHandle& app, std::string_view name);

// `text` as a path directly inside `folder`, which the messages call "the <name> folder".
// Throws shell::Error with the reason when it holds a NUL, lies elsewhere, or names anything
// but a regular file (a file not made yet passes).
std::filesystem::path file_directly_inside(std::string_view text, const std::filesystem::path& folder,
                                           std::string_view name);

}  // namespace kelvo::jobs
