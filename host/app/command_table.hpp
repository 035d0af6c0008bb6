#pragma once
// The application's native commands: name → body. A body reads its arguments from the call
// and returns its reply; a shell::Error it throws becomes the error reply.
#include <asio.hpp>
#include <span>
#include <string_view>

#include "shell/ipc.hpp"

namespace kelvo {

using CommandBody = asio::awaitable<shell::ipc::Reply> (*)(shell::ipc::Call&);

struct Command {
    std::string_view name;
    CommandBody body;
};

// The eight commands of the stream recorder and the download manager.
std::span<const Command> command_table();

}  // namespace kelvo
