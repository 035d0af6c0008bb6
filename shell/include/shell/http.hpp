#pragma once
// The HTTP client of the job tasks and the page's HTTP service: libcurl driven by one HTTP
// thread, used from coroutines. Send a request, await the response head, then read the body
// in chunks or whole. No time-out unless the client or the request sets one; at most 10
// redirects; http and https only, also on a redirect; the system proxy variables; the
// compiled-in root certificates.
#include <asio.hpp>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/error.hpp"

namespace shell::http {

inline constexpr int kMaxRedirects = 10;
inline constexpr std::size_t kDefaultBufferSize = 256 * 1024;

enum class ErrorKind {
    Builder,   // "builder error": URL without host or of another scheme, or no URL at all
    Request,   // "error sending request": lookup, connect, proxy, TLS, protocol before the head
    Redirect,  // "error following redirect": more redirects in a row than allowed
    Body,      // "error decoding response body": any failure while the body is read
    Aborted,   // the request's abort flag was raised
};

class HttpError : public Error {
public:
    HttpError(ErrorKind kind, std::string text) : Error(std::move(text)), kind_(kind) {}
    ErrorKind kind() const { return kind_; }

private:
    ErrorKind kind_;
};

struct Header {
    std::string name;
    std::string value;
};

// A transfer that moves fewer than `bytes_per_second` over a whole `window` (before its head or
// within its body) has stalled: it ends with an error saying so. A transfer paused for a reader
// that has not taken what came is not measured.
struct RateFloor {
    std::uint32_t bytes_per_second = 0;
    std::chrono::seconds window{0};
};

struct Request {
    std::string method = "GET";
    std::string url;  // text; user name and password in it become a Basic authorization
    std::vector<Header> headers;
    std::string body;
    // Raised by a stop or a cancel: the transfer is dropped at once, whatever the server does.
    std::shared_ptr<const std::atomic<bool>> abort;
    // Every hop must be https: a redirect to any other scheme fails with HttpError (Redirect).
    bool https_only = false;
    // Offer gzip and deflate and hand over the decoded body (Content-Encoding and Content-Length
    // then describe the bytes on the wire, not the body).
    bool decompress = false;
    // How far the body may run ahead of a streaming reader before the transfer pauses (and the
    // most libcurl reads at once): larger moves a fast stream with fewer wake-ups, smaller keeps
    // many streams at once small.
    std::size_t buffer_size = kDefaultBufferSize;
    // None: only the client's limits apply. When set, it takes the place of the client's
    // silence limit.
    std::optional<RateFloor> rate_floor;
};

namespace detail {
struct Transfer;
}

// What a sink did with the bytes it was given.
enum class SinkAnswer {
    Taken,
    TakenPause,  // taken, and the transfer pauses until the response's resumer is called
    Failed,      // the transfer ends with HttpError (Body)
};

// Takes body bytes on the HTTP thread as they arrive. It must not block: a sink that cannot
// keep up pauses the transfer (it still takes what libcurl has read already).
using BodySink = std::function<SinkAnswer(std::string_view bytes)>;

struct DrainReport {
    std::uint64_t bytes = 0;  // handed to the sink so far
    bool ended = false;       // the whole body was handed over
};

class Response {
public:
    explicit Response(std::shared_ptr<detail::Transfer> transfer);
    Response(Response&&) noexcept = default;
    Response& operator=(Response&&) noexcept = default;
    // A body that was not read to its end is dropped and the transfer ends.
    ~Response();

    int status() const;
    // The URL that answered, after redirects, without user name and password.
    const std::string& url() const;
    const std::vector<Header>& headers() const;
    // First value of a header, the name compared without regard to case.
    std::optional<std::string> header(std::string_view name) const;
    std::optional<std::uint64_t> content_length() const;

    // The next piece of the body, or nothing at its end. Throws HttpError (Body, Aborted).
    asio::awaitable<std::optional<std::string>> read_chunk();
    // The next piece of the body into `chunk`, or false at its end. The capacity `chunk` had
    // goes back to the transfer to be filled next, so a reader that keeps one buffer makes
    // no fresh allocation per piece. Throws HttpError (Body, Aborted).
    asio::awaitable<bool> read_chunk_into(std::string& chunk);
    // Ends the transfer at once, whatever the server does; a read waiting for the body (in
    // any coroutine) fails with HttpError (Aborted).
    void abort();

    // From now on the HTTP thread hands the rest of the body to `sink` itself, each piece as
    // libcurl reads it (what arrived before goes first): no hand-over to another thread, no
    // wake-up of the reader per piece. The sink runs on the HTTP thread, which other transfers
    // share, so it never blocks. No reads after this.
    void drain_into(BodySink sink, std::chrono::milliseconds report_every);
    // For any thread: lets a transfer that its sink paused go on (nothing once it has ended).
    std::function<void()> resumer() const;
    // After drain_into: the bytes handed over so far, once `report_every` has passed since the
    // last report and more came, or at the end of the body. Throws HttpError (Body, Aborted).
    // The end and a failure come once the sink has taken what arrived before it: the sink is
    // not called again after them.
    asio::awaitable<DrainReport> next_report();

    // The rest of the body. A body past `limit` bytes fails with HttpError (Body).
    asio::awaitable<std::string> read_all(std::size_t limit = std::numeric_limits<std::size_t>::max());
    // The same into `body` (emptied first), whose capacity is reused: a caller that reads
    // many bodies one after the other allocates once.
    asio::awaitable<void> read_all_into(std::string& body, std::size_t limit = std::numeric_limits<std::size_t>::max());

private:
    std::shared_ptr<detail::Transfer> transfer_;
};

struct ClientOptions {
    int max_redirects = kMaxRedirects;
    // Both 0 = no limit (the job clients). A connection not made within `connect_timeout`,
    // or a server silent for `silence_limit` (before the head or within the body), ends the
    // request with an error saying so.
    std::chrono::milliseconds connect_timeout{0};
    std::chrono::milliseconds silence_limit{0};
};

class Client {
public:
    // Takes the proxy settings from the environment (HTTP_PROXY, HTTPS_PROXY, ALL_PROXY,
    // NO_PROXY, either case).
    explicit Client(ClientOptions options = {});

    // Resolves once the response head is there. Throws HttpError (Builder, Request,
    // Redirect, Aborted); a bad status is no error.
    asio::awaitable<Response> send(Request request) const;

    struct Settings;

private:
    std::shared_ptr<const Settings> settings_;
};

// The reason phrase of a status code ("Not Found"): the one table of them. Empty for a code it
// does not name.
std::string_view reason_phrase(int code);

// "404 Not Found"; a code without a phrase in the table shows "<unknown status code>".
std::string status_display(int code);

// The message of an error of `kind`, with " for url (…)" when a URL is concerned; the URL
// shows its credentials masked.
std::string error_text(ErrorKind kind, std::string_view display_url = {});

}  // namespace shell::http
