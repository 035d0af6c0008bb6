#pragma once
// The web-view back ends a program chooses from. Each lives in a library of its own, which
// the program links: shell_gtk for the real window, shell_loopback for browser tests.
#include <cstdint>
#include <memory>

#include "shell/webview.hpp"

namespace shell {

// The real window: a GTK 3 window per configured window, each holding a WebKitGTK web view
// that loads the application's pages from its own secure scheme.
std::unique_ptr<WebviewBackend> make_gtk_backend();

// The same shell served to an external browser on 127.0.0.1, so that a browser driven by a
// test can run the real page against the real host. Port 0 takes a free one. Once listening,
// it prints the page's address with its per-launch token as one line,
// "LOOPBACK_URL=http://127.0.0.1:<port>/?token=<token>", to standard output.
std::unique_ptr<WebviewBackend> make_loopback_backend(std::uint16_t port = 0);

}  // namespace shell
