#pragma once
// What the loopback servers decide from a request's line and headers, before any of its body
// is read, so that a request that will be refused cannot fill memory with its body.
#include <libsoup/soup.h>

#include <cstdint>

namespace shell::webview {

// For a request already answered from its line and headers (refused, redirected): its body is
// not kept, one that goes on past a few KiB ends the connection at once, and the connection
// closes after the answer.
void answer_before_body(SoupServerMessage* message);

// Whether the request's body may be read: at most `limit` bytes. A larger announced length is
// answered 413 here; a body sent in chunks that passes the limit ends the connection.
bool body_within(SoupServerMessage* message, std::uint64_t limit);

}  // namespace shell::webview
