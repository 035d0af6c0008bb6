#pragma once
// The download manager's commands, as the command table runs them.
#include <asio.hpp>

#include "shell/ipc.hpp"

namespace kelvo::download {

// {args: {url, outputPath}} → the new download id; the task starts once the id is sent.
asio::awaitable<shell::ipc::Reply> start_download(shell::ipc::Call& call);
// {downloadId} → null; raises the job's cancel flag.
asio::awaitable<shell::ipc::Reply> cancel_download(shell::ipc::Call& call);
// {} → the ids of the downloads whose task still runs, in order.
asio::awaitable<shell::ipc::Reply> running_downloads(shell::ipc::Call& call);
// {filePath} → null; removes one regular file directly inside the downloads folder.
asio::awaitable<shell::ipc::Reply> delete_download(shell::ipc::Call& call);
// {} → the downloads folder's path, created when missing.
asio::awaitable<shell::ipc::Reply> downloads_directory(shell::ipc::Call& call);

}  // namespace kelvo::download
