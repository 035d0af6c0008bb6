/*
 * Looks up an incoming call's command by name in a table and runs its body as a detached
 * coroutine. A body's `shell::Error` or other `std::exception` becomes an error reply carrying its
 * message, so the caller gets a reply either way.
 */
#include "host/lib/invoke_handler.hpp"

#include "shell/error.hpp"
#include "shell/runtime.hpp"

namespace kelvo {
namespace {

// The coroutine frame owns the call. The reply is sent after the try block so that it goes out
// whether the body returned normally or threw one of the caught types.
asio::awaitable<void> command_task(CommandBody body, shell::ipc::Call call) {
    shell::ipc::Reply reply;
    try {
        reply = co_await body(call);
    } catch (const shell::Error& error) {
        reply = shell::ipc::Reply::error(error.what());
    } catch (const std::exception& error) {
        reply = shell::ipc::Reply::error(error.what());
    }
    call.reply.send(std::move(reply));
}

}  // namespace

void run_command_detached(CommandBody body, shell::ipc::Call call) {
    shell::runtime::spawn_detached(command_task(body, std::move(call)));
}

// When no name matches, this returns false and leaves `call` untouched. On a match the call is
// moved out, so the caller must not use it after true. If two commands share a name, the first in
// the table wins.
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
