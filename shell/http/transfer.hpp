#pragma once
// One request/response exchange shared by the HTTP thread and the coroutine that reads it.
#include <curl/curl.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "http/proxy.hpp"
#include "shell/http.hpp"
#include "shell/http_url.hpp"

namespace shell::http {

struct Client::Settings {
    int max_redirects = kMaxRedirects;
    std::chrono::milliseconds connect_timeout{0};
    std::chrono::milliseconds silence_limit{0};
    ProxySettings proxy;
    unsigned lane = 0;  // which HTTP thread runs the client's transfers
};

namespace detail {

// Body buffers of ended transfers, kept for the next ones (a few, of bounded size): a client
// that makes request after request fills memory that is mapped already.
std::string reused_buffer();
void keep_buffer(std::string buffer);

struct Transfer {
    Transfer(std::shared_ptr<const Client::Settings> s, Request r, Url u)
        : settings(std::move(s)),
          method(std::move(r.method)),
          headers(std::move(r.headers)),
          body(std::move(r.body)),
          abort(std::move(r.abort)),
          https_only(r.https_only),
          decompress(r.decompress),
          piece_size(r.buffer_size),
          rate_floor(r.rate_floor),
          url(std::move(u)) {}
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;
    ~Transfer() { keep_buffer(std::move(buffer)); }

    const std::shared_ptr<const Client::Settings> settings;

    // The current hop; touched only by the HTTP thread once started.
    std::string method;
    std::vector<Header> headers;
    std::string body;
    const std::shared_ptr<const std::atomic<bool>> abort;
    const bool https_only;
    const bool decompress;
    // libcurl reads at most this much at once, and hands it all over (in pieces) before it
    // stops for a pause; a streaming reader falls this far behind before its transfer pauses.
    const std::size_t piece_size;
    const std::optional<RateFloor> rate_floor;
    Url url;  // without user name and password
    int redirects = 0;
    CURL* easy = nullptr;
    curl_slist* header_list = nullptr;
    std::vector<Header> block;  // header lines of the response being received
    bool head_published = false;
    int redirect_status = 0;
    std::optional<Url> redirect_to;  // set while a redirect's body is skipped
    // Set by the HTTP thread for Response::drain_into: body pieces go straight to the sink,
    // and the reader hears of them at most every `report_every`.
    BodySink sink;
    std::chrono::milliseconds report_every{0};
    std::chrono::steady_clock::time_point last_report;
    std::uint64_t sunk = 0;

    // Shared with the reader, under `mutex`.
    std::mutex mutex;
    bool head_ready = false;
    int status = 0;
    std::vector<Header> response_headers;
    std::string final_url;
    std::string buffer = reused_buffer();   // filled by the HTTP thread, swapped out by the reader
    std::size_t buffer_limit = piece_size;  // raised by a reader that takes the whole body
    bool whole_body = false;                // that reader wakes only at the end
    bool finished = false;
    std::optional<HttpError> error;
    bool paused = false;
    bool sink_ready = false;     // the sink took what had arrived before it
    std::uint64_t reported = 0;  // bytes the sink took, as last reported (written by the HTTP thread)
    bool report_due = false;
    std::function<void()> waiter;

    // Wakes the reader, if it waits.
    void notify();
    // Wakes a waiting streaming reader when body bytes are buffered, or a draining reader
    // when its report is due: called once per pass of the HTTP thread, so the reader takes
    // what arrived in the pass, not one piece each.
    void notify_if_buffered();
};

// Case-insensitive header name comparison.
bool header_name_equals(std::string_view a, std::string_view b);

// libcurl's callbacks for the response's header lines and body bytes.
size_t on_header_line(char* data, size_t size, size_t count, void* user);
size_t on_body_data(char* data, size_t size, size_t count, void* user);

// "Basic …" from the URL's user name and password (RFC 7617).
std::string basic_authorization_header(const Url& url);

// Sets every option of the current hop on `transfer.easy` (made or reset here).
void configure_easy(Transfer& transfer);
void release_easy(Transfer& transfer);

// A new client's HTTP thread, taken in turn.
unsigned next_lane();

// The client's HTTP thread. Each call hands work over to it and returns at once.
void start_transfer(std::shared_ptr<Transfer> transfer);
void resume_transfer(std::shared_ptr<Transfer> transfer);
void cancel_transfer(std::shared_ptr<Transfer> transfer);
// Hands what is buffered, then every piece that arrives, to `sink` (Response::drain_into).
void drain_transfer(std::shared_ptr<Transfer> transfer, BodySink sink, std::chrono::milliseconds report_every);
// Drops the transfer at once and wakes its reader with an Aborted error.
void abort_transfer(std::shared_ptr<Transfer> transfer);

}  // namespace detail
}  // namespace shell::http
