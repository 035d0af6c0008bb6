#pragma once
// Answering a call from a detached task on the runtime: the body's reply, or the text of
// whatever it throws. Shared by the platform plug-ins and the application's own commands.
#include <asio.hpp>
#include <functional>

#include "shell/ipc.hpp"

namespace shell {

using AsyncBody = std::function<asio::awaitable<ipc::Reply>(ipc::Call&)>;

// Moves the call into a detached task that answers it exactly once.
void answer_detached(ipc::Call& call, AsyncBody body);

}  // namespace shell
