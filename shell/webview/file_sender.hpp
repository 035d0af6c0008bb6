#pragma once
// Sends a local file's answer, streaming its byte range a chunk at a time.
#include <libsoup/soup.h>

#include "webview/local_files.hpp"

namespace shell::webview {

void send_local_file(SoupServerMessage* message, LocalFileAnswer answer);

}  // namespace shell::webview
