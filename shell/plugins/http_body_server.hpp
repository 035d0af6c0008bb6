#pragma once
// Where the bodies of the "http" plug-in's responses reach the page: an HTTP server on
// 127.0.0.1 that the page reads with its own fetch(), so a body moves at the web view's
// network speed instead of through the command bridge. Each body has its own address,
// "http://127.0.0.1:<port>/<secret>/<id>": the secret is new at every launch, the id is
// random, usable once, and only by a request from the origin of the page that sent the
// request. Nothing else is served. A body streams as it arrives, in one of two forms:
// - in parts of a few megabytes, each with its length, the part's "X-Body-More: 1" header saying
//   the next is at "<address>/<n>" (n from 1). The reader may ask for the next part once the head
//   of the current one is in, not further ahead: its answer begins when the current part is read
//   from the source, so the source is read on without a pause while the reader keeps at most two
//   parts;
// - whole, in one answer with the body's length, the source read only a few pieces ahead of what
//   the reader has taken; a body whose length is not known goes in parts all the same.
// A body cut short reaches the page as a failure, never as a shorter body; "<address>/failure"
// then answers why (once, while it is among the latest few). A reader that goes
// away mid-body ends the transfer at once; one that does not ask for the next part within 30
// seconds of the one before going out has gone too.
//
// The server (libsoup) runs on a thread of its own, so it answers whatever the back end's
// main loop is doing. A connection that has not sent a request with the secret within two
// seconds is closed, and only a few such connections are kept at once: other local programs
// cannot hold the connections the page's reads need.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "shell/http.hpp"
#include "webview/server_thread.hpp"

namespace shell::plugins {

struct BodyOffer {
    std::string origin;                                    // the page that may read it
    std::function<std::optional<http::Response>()> claim;  // the response; nothing once taken
    std::function<void()> ended;                           // sent, failed, refused or dropped
};

enum class BodyForm { Parts, Whole };

class BodyServer {
public:
    // Listens at once on a free port of 127.0.0.1; throws shell::Error when it cannot.
    explicit BodyServer(BodyForm form);
    BodyServer(const BodyServer&) = delete;
    BodyServer& operator=(const BodyServer&) = delete;

    // The body's address.
    std::string offer(BodyOffer offer);
    // Forgets an address not read yet; `ended` is not called.
    void withdraw(const std::string& address);

    std::uint16_t port() const { return server_.port(); }

private:
    struct Shared;
    std::shared_ptr<Shared> shared_;
    webview::ServerThread server_;  // ends before `shared_` is let go
};

}  // namespace shell::plugins
