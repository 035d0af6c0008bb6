#pragma once
// A small HTTP/1.1 server on 127.0.0.1 for the native tests, on threads of the test program
// itself: a child process would have to be forked from a program that runs threads already.
// Plain HTTP, or HTTPS with a given certificate. Routes:
//   /files/<path>              a file below the root (playlists get the HLS media type)
//   /live/<dir>/index.m3u8     a sliding window over <dir>/index.m3u8's segments that moves on by
//                              `step` segments per fetch (query: window, initial, step, endlist);
//                              with every=<ms>, by one segment per `every` ms since that address
//                              was first asked, round the segments again and again, never ending
//   /live/<dir>/<segment>      that segment file
//   /status/<code>             that status, with a made-up reason phrase
//   /redirect?to=<url>&code=n  a redirect (302 unless `code` says otherwise)
//   /chain/<n>                 n redirects in a row, then "end"
//   /echo                      the request as JSON: method, path, headers, body
//   /body?ct=<type>&hex=<hex>  the given bytes with the given Content-Type (and `status`)
//   /stall-head                never answers
//   /stall-body                a head promising 1000 bytes, then 10 bytes and silence
//   /cut?sent=<n>              a head promising twice n bytes (at least 1000), then n bytes (100
//                              by default) and a closed connection
//   /big?size=<n>[&id=<tag>]   n bytes of a repeating pattern; with a tag, its progress is kept;
//                              with unsized=1 no length, the body ends with the connection
//   /__sent?id=<tag>           that /big transfer as JSON: bytes sent, state (sending, finished,
//                              broken: the client went away)
//   /drip?count=&size=&every=  `count` pieces of `size` bytes, one per `every` ms; chunked
//                              encoding (no announced length) with chunked=1
//   /cut-chunked               a chunked body that stops after 100 bytes and a closed connection
//   /drop                      the connection closed without an answer
//   /__log                     every request target so far, one per line
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "test_tls.hpp"

namespace kelvo::testing {

class TestServer {
public:
    explicit TestServer(const std::filesystem::path& root, std::optional<ServerCertificate> tls = std::nullopt);
    TestServer(const TestServer&) = delete;
    TestServer& operator=(const TestServer&) = delete;
    // Ends every open connection, a stalled one too, and waits for its thread.
    ~TestServer();

    int port() const { return port_; }
    std::string origin(const std::string& scheme = "http") const {
        return scheme + "://127.0.0.1:" + std::to_string(port_);
    }
    std::string url(const std::string& path) const { return origin() + path; }

    struct State;

private:
    std::shared_ptr<State> state_;
    int port_ = 0;
};

}  // namespace kelvo::testing
