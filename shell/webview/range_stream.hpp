#pragma once
// A GInputStream over one byte range of an open file, read with pread() so a seek into a
// large recording reads only what is sent. GIO runs its asynchronous reads on a worker thread.
#include <gio/gio.h>

#include <cstdint>

#include "webview/local_files.hpp"

namespace shell::webview {

// The stream owns the file and closes it when closed or finalised.
GInputStream* range_stream_new(FileHandle file, std::uint64_t offset, std::uint64_t length);

}  // namespace shell::webview
