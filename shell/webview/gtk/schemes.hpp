#pragma once
// The web context with the application's two schemes: its own pages and the command bridge.
#include <webkit2/webkit2.h>

#include "shell/context.hpp"

namespace shell::gtk {

struct BackendCore;

// Website data (local storage, IndexedDB) lives below the application's folder and survives
// a restart; nothing is kept as an HTTP cache. Throws shell::Error when no folder is known.
WebKitWebContext* create_web_context(BackendCore& core, const Config& config);

}  // namespace shell::gtk
