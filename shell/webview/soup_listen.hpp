#pragma once
// The loopback servers' listening socket, accepted by hand so that no other local program can
// knock a server over: at most `max_connections` are served at once (the rest wait in the
// kernel's queue), a connection silent for `idle_timeout_s` ends (also one that sent half a
// request), and running out of descriptors pauses accepting for a moment instead of ending it.
#include <libsoup/soup.h>

#include <cstdint>
#include <string>

namespace shell::webview {

// A server that sends no Server header (libsoup would name itself for an empty one).
SoupServer* new_quiet_server();

struct ListenLimits {
    unsigned max_connections = 64;
    unsigned idle_timeout_s = 30;
};

// Listens on `host`, a loopback address, on `port` or, for 0, a free one; returns the port.
// Connections are served in the calling thread's default main context; the listener lives as
// long as the server. Throws shell::Error when it cannot listen.
std::uint16_t listen_on_loopback(SoupServer* server, std::uint16_t port, const std::string& host = "127.0.0.1",
                                 ListenLimits limits = {});

// Keeps a connection that carries a long-lived answer (an event stream, a command still
// running) open however long it stays silent.
void keep_open_while_silent(SoupServerMessage* message);

}  // namespace shell::webview
