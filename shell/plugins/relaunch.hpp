#pragma once
// Starting the program anew in place of this process.
#include <filesystem>

namespace shell::plugins {

// The file this process runs from. After an update has been renamed over it, that is the
// new file at the same path.
std::filesystem::path program_path();

// Replaces this process with the program at program_path(), with the same arguments.
// Returns only by throwing Error when the exec fails.
[[noreturn]] void relaunch();

}  // namespace shell::plugins
