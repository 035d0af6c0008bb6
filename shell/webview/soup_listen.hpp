#pragma once
#include <libsoup/soup.h>

#include <cstdint>

namespace shell::webview {

// A server that sends no Server header (libsoup would name itself for an empty one).
SoupServer* new_quiet_server();

// Listens on 127.0.0.1 only, on `port` or, for 0, a free one; returns the port.
// Throws shell::Error when it cannot.
std::uint16_t listen_on_loopback(SoupServer* server, std::uint16_t port);

}  // namespace shell::webview
