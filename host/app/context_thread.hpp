#pragma once
#include "app/run.hpp"

namespace kelvo {

// Runs `make_context` on a thread with an 8 MiB stack and waits for it. A thread that
// cannot start, or a factory that fails, ends the process with code 101.
shell::Context build_context_on_thread(const shell::assets::Table& assets, const ContextFactory& make_context);

}  // namespace kelvo
