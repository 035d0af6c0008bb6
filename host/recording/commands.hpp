#pragma once
// The stream recorder's commands, as the command table runs them.
#include <asio.hpp>

#include "shell/ipc.hpp"

namespace kelvo::recording {

// {args: {url, outputPath}} → the new recording id; the task starts once the id is sent.
asio::awaitable<shell::ipc::Reply> start_recording(shell::ipc::Call& call);
// {recordingId} → null; raises the job's stop flag.
asio::awaitable<shell::ipc::Reply> stop_recording(shell::ipc::Call& call);
// {} → the ids of the recordings whose task still runs, in order.
asio::awaitable<shell::ipc::Reply> running_recordings(shell::ipc::Call& call);
// {filePath} → null; removes one regular file directly inside the recordings folder.
asio::awaitable<shell::ipc::Reply> delete_recording(shell::ipc::Call& call);
// {} → the recordings folder's path, created when missing.
asio::awaitable<shell::ipc::Reply> recordings_directory(shell::ipc::Call& call);

}  // namespace kelvo::recording
