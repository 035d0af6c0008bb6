/*
 * Dispatches a call by name to a body from the command table and runs it as a detached task.
 */
#include "app/invoke_handler.hpp"

#include "shell/command_task.hpp"

namespace kelvo {

void run_command_detached(CommandBody body, shell::ipc::Call call) { shell::answer_detached(call, body); }

// Linear search over the table, where the first entry whose name equals the call's command wins.
// After a true return the caller's call has been moved from and must not be used.
bool invoke_handler(std::span<const Command> commands, shell::ipc::Call& call) {
    const std::string_view name = call.command;
    for (const Command& command : commands) {
        // Length first, then the bytes.
        if (command.name.size() == name.size() && command.name == name) {
            run_command_detached(command.body, std::move(call));
            return true;
        }
    }
    return false;
}

}  // namespace kelvo
