#pragma once
// The loopback servers' listening socket, accepted by hand so that no other local program can
// knock a server over: at most `max_connections` are served at once (the rest wait in the
// kernel's queue), a connection silent for `idle_timeout_s` ends (also one that sent half a
// request), and running out of descriptors pauses accepting for a moment instead of ending it.
// A server may also ask each connection to prove itself (admit_connection) soon after it
// opens, so that connections of other programs cannot hold the places its own clients need.
#include <libsoup/soup.h>

#include <cstdint>
#include <string>

namespace shell::webview {

// A server that sends no Server header (libsoup would name itself for an empty one).
SoupServer* new_quiet_server();

struct ListenLimits {
    unsigned max_connections = 64;
    unsigned idle_timeout_s = 30;
    // When not 0: a connection not admitted within this time is closed, and at most
    // `max_unadmitted` of them wait at once: a new one closes the one that waited longest.
    unsigned admit_within_ms = 0;
    unsigned max_unadmitted = 0;
};

// For a server whose own clients send its secret in their first request line: one that has not
// within 2 s is closed, and few such wait at once, so that connections of other programs never
// take the places its clients need (up to 256 at once: a page reads several bodies or media
// files at a time, each on connections of its own).
inline constexpr ListenLimits kSecretClientsLimits{
    .max_connections = 256, .idle_timeout_s = 30, .admit_within_ms = 2000, .max_unadmitted = 32};

// Listens on `host`, a loopback address, on `port` or, for 0, a free one; returns the port.
// Connections are served in the calling thread's default main context; the listener lives as
// long as the server. Throws shell::Error when it cannot listen.
std::uint16_t listen_on_loopback(SoupServer* server, std::uint16_t port, const std::string& host = "127.0.0.1",
                                 ListenLimits limits = {});

// The socket of the connection that carries `message` on a server listening here (libsoup
// names none for a connection it was handed); null once the connection is gone.
GSocket* connection_socket(SoupServer* server, SoupServerMessage* message);

// The request of `message` shows that its connection is one of the server's own clients: it
// is no longer closed for waiting too long.
void admit_connection(SoupServer* server, SoupServerMessage* message);

// Keeps a connection that carries a long-lived answer (an event stream, a command still
// running) open however long it stays silent.
void keep_open_while_silent(SoupServer* server, SoupServerMessage* message);

}  // namespace shell::webview
