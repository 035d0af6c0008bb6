#pragma once
// The per-launch secret that every loopback request must carry.
#include <libsoup/soup.h>

namespace shell::loopback {

struct ServerCore;

// Lets the request through when it carries the secret as its cookie. A request whose query
// holds "token=<secret>" gets the cookie and is sent on to the same path without it. Any
// other request is answered 403 here. Returns whether the request may go on. Decided from
// the request's line and headers, before its body is read.
bool admit(const ServerCore& core, SoupServerMessage* message, GHashTable* query);

}  // namespace shell::loopback
