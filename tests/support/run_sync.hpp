#pragma once
// Runs a coroutine on the shared runtime and waits for its result (or rethrows its error).
#include <asio.hpp>

#include "shell/runtime.hpp"

namespace kelvo::testing {

template <class T>
T run_sync(asio::awaitable<T> task) {
    return asio::co_spawn(shell::runtime::io(), std::move(task), asio::use_future).get();
}

}  // namespace kelvo::testing
