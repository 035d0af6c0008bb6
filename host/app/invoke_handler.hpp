#pragma once
#include <span>

#include "app/command_table.hpp"
#include "shell/app.hpp"

namespace kelvo {

// Matches a call's name byte for byte against `commands` and moves a matching call into a
// detached task on the runtime; false (call untouched) for any other name.
bool invoke_handler(std::span<const Command> commands, shell::ipc::Call& call);

// Runs `body` for `call` as a detached task that answers the call exactly once.
void run_command_detached(CommandBody body, shell::ipc::Call call);

}  // namespace kelvo
