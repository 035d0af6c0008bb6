#pragma once
// The live relay's commands, as the command table runs them.
#include <asio.hpp>

#include "shell/ipc.hpp"

namespace kelvo::live {

// {url, variant?, small?} → {kind: "relay", address, variants, chosen} | {kind: "player", variants,
// chosen} | {kind: "failed", status, reason}: see LiveRelay::open.
asio::awaitable<shell::ipc::Reply> open_live_stream(shell::ipc::Call& call);
// {address} → null; ends that relayed stream.
asio::awaitable<shell::ipc::Reply> close_live_stream(shell::ipc::Call& call);

}  // namespace kelvo::live
