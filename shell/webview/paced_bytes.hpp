#pragma once
// A piece of an answer's body on its way out of a loopback server. A writer that keeps only a
// few pieces ahead of its reader holds a turn for each: the turn is given back once libsoup has
// sent the piece and lets it go, so the writer goes on at the reader's pace.
#include <glib.h>

#include <memory>
#include <optional>
#include <string>

#include "shell/async_mutex.hpp"

namespace shell::webview {

// `bytes` as libsoup takes them, holding `turn` (one of `pacing`'s) until they are let go.
std::shared_ptr<GBytes> paced_bytes(std::string bytes, std::shared_ptr<AsyncSemaphore> pacing = nullptr,
                                    std::optional<AsyncSemaphore::Guard> turn = std::nullopt);

}  // namespace shell::webview
