#pragma once
#include <functional>

#include "shell/assets.hpp"
#include "shell/context.hpp"
#include "shell/webview.hpp"

namespace kelvo {

using ContextFactory = std::function<shell::Context(const shell::assets::Table&)>;

// Assembles the application (plug-ins, registries, dispatcher, setup hook), builds the
// application context on a thread of its own and hands the main thread to the event loop.
// Never returns; fatal start-up errors end the process with code 101.
[[noreturn]] void run(shell::WebviewBackend& backend, const shell::assets::Table& assets);

// The same with another context factory (a failing one, in tests).
[[noreturn]] void run_with(shell::WebviewBackend& backend, const shell::assets::Table& assets,
                           const ContextFactory& make_context);

}  // namespace kelvo
