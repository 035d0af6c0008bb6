#pragma once
// Putting a verified update in place of the running program. Each platform has its own way:
// on Linux the executable file is replaced and the program started anew; a Windows build
// would instead start the downloaded installer in the configured mode (windows.installMode)
// and end the process, and lives in a file of its own that this Linux build does not compile.
#include <string_view>

#include "shell/context.hpp"

namespace shell::updater {

// `verified_bytes` have passed the signature check. Ends this process when the update is in
// place; returns only by throwing Error, with nothing of the program changed.
[[noreturn]] void install_update(std::string_view verified_bytes, const UpdaterConfig& settings);

}  // namespace shell::updater
