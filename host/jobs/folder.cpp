/*
 * Finds the data and job folders below the application's local data folder, and checks that a path
 * text names a regular file directly inside a given folder. resolve_job_folder rewraps a lookup
 * failure with the commands' prefix. file_directly_inside compares lexically normalised paths, so
 * "a/b/../c" counts as "a/c", then looks at what lies there without following a link.
 */
#include "jobs/folder.hpp"

#include "shell/error.hpp"

namespace kelvo::jobs {

namespace fs = std::filesystem;

fs::path data_folder(const shell::AppHandle& app) { return shell::app_local_data_dir(app.config().identity); }

fs::path job_folder(const shell::AppHandle& app, std::string_view name) { return data_folder(app) / name; }

fs::path resolve_job_folder(const shell::AppHandle& app, std::string_view name) {
    try {
        return job_folder(app, name);
    } catch (const shell::Error& error) {
        throw shell::Error(std::string("Could not resolve app data directory: ") + error.what());
    }
}

fs::path file_directly_inside(std::string_view text, const fs::path& folder, std::string_view name) {
    // The system would read the path only up to its first NUL.
    if (text.find('\0') != std::string_view::npos) throw shell::Error("the path contains a NUL character");
    const fs::path path = fs::path(text).lexically_normal();
    const fs::path file_name = path.filename();
    if (!path.is_absolute() || file_name.empty() || file_name == "." || file_name == ".." ||
        path.parent_path() != folder.lexically_normal())
        throw shell::Error("the path is not directly inside the " + std::string(name) + " folder");
    std::error_code error;
    // A link is judged as itself. A missing file, or a lookup that fails, reads as not existing
    // and passes.
    const fs::file_status status = fs::symlink_status(path, error);
    if (fs::exists(status) && !fs::is_regular_file(status)) throw shell::Error("the path is not a regular file");
    return path;
}

}  // namespace kelvo::jobs
