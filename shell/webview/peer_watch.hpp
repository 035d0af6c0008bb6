#pragma once
// libsoup reads nothing from a connection while it answers on it, so a reader that goes away
// while the answer is silent (an event stream between notices, a body waiting for its source)
// would be noticed only at the next write, and hold its connection until then.
#include <libsoup/soup.h>

#include <functional>

namespace shell::webview {

// Calls `gone` once if the reader of `message` (on a server listening with listen_on_loopback)
// closes its end (or sends anything more) before the answer is finished. Watches in the calling
// thread's default main context; the watch ends with the message.
void watch_reader(SoupServer* server, SoupServerMessage* message, std::function<void()> gone);

// Takes the message's connection from the server and closes it at once; with `reset`, the
// reader sees a failure (a TCP reset) rather than an end. The message is answered no further.
void drop_connection(SoupServerMessage* message, bool reset = false);

}  // namespace shell::webview
