/*
 * Builds a loopback back end on the given port, 0 for any free one.
 */
#include "shell/backends.hpp"
#include "webview/loopback/loopback_backend.hpp"

namespace shell {

std::unique_ptr<WebviewBackend> make_loopback_backend(std::uint16_t port) {
    return std::make_unique<loopback::LoopbackBackend>(port);
}

}  // namespace shell
