#pragma once
// Answers a local-file request: the file is found and opened on a worker thread, so a slow
// disk never holds the thread that runs the server, then its byte range is streamed a chunk
// at a time.
#include <libsoup/soup.h>

#include <functional>

#include "webview/local_files.hpp"

namespace shell::webview {

// `open` runs on a worker thread; the answer is sent on the server's own thread.
void serve_local_file(SoupServerMessage* message, std::function<LocalFileAnswer()> open);

}  // namespace shell::webview
