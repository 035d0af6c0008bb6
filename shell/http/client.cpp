/*
 * Client::send checks a request's URL, turns any credentials in it into an Authorization header,
 * and hands a shared Transfer to an HTTP thread. It resumes once the response head or an error is
 * published. Response keeps that Transfer and reads it through the transfer's mutex and waiter.
 * The chunk and whole-body readers wait for a predicate, take what is buffered under the lock and,
 * if the HTTP thread had paused the transfer, post a resume after unlocking. drain_into hands the
 * body to a sink, and next_report follows its progress. Destroying a Response before its transfer
 * ends cancels it.
 */
#include <charconv>

#include "http/transfer.hpp"
#include "shell/wait_until.hpp"

namespace shell::http {
namespace {

using detail::Transfer;

// Suspends until `ready` holds for the transfer's shared state.
template <class Ready>
asio::awaitable<void> wait_until(Transfer& transfer, Ready ready) {
    return shell::wait_until(transfer.mutex, transfer.waiter, std::move(ready));
}

// A copy that shares no text with the transfer's error, which the HTTP thread may free.
HttpError detached(const HttpError& error) { return HttpError(error.kind(), std::string(error.what())); }

// Whole mebibytes print as such and anything else as exact bytes: 2097152 gives "2 MiB", 1000
// gives "1000 bytes" and 0 gives "0 MiB".
std::string size_text(std::size_t bytes) {
    constexpr std::size_t kMiB = 1 << 20;
    if (bytes % kMiB == 0) return std::to_string(bytes / kMiB) + " MiB";
    return std::to_string(bytes) + " bytes";
}

}  // namespace

// The environment's proxy settings are read once per client. Each client takes its own lane, which
// picks the HTTP thread that runs all of its transfers.
Client::Client(ClientOptions options)
    : settings_(std::make_shared<const Settings>(Settings{options.max_redirects, options.connect_timeout,
                                                          options.silence_limit, ProxySettings::from_environment(),
                                                          detail::next_lane()})) {}

asio::awaitable<Response> Client::send(Request request) const {
    std::optional<Url> parsed;
    try {
        // A URL that does not parse gives a Builder error with no URL text, since there is nothing
        // to display.
        parsed.emplace(request.url);
    } catch (const UrlError&) {
        throw HttpError(ErrorKind::Builder, error_text(ErrorKind::Builder));
    }
    const std::string scheme = parsed->scheme();
    if ((scheme != "http" && scheme != "https") || parsed->host().empty())
        throw HttpError(ErrorKind::Builder, error_text(ErrorKind::Builder, parsed->display()));
    // An Authorization header the caller already set, as matched by header_name_equals, is kept.
    // Either way, the URL passed on has its credentials removed.
    if (parsed->has_credentials()) {
        const bool own = std::any_of(request.headers.begin(), request.headers.end(), [](const Header& h) {
            return detail::header_name_equals(h.name, "Authorization");
        });
        if (!own) request.headers.push_back(Header{"Authorization", detail::basic_authorization_header(*parsed)});
        parsed = parsed->without_credentials();
    }
    auto transfer = std::make_shared<Transfer>(settings_, std::move(request), std::move(*parsed));
    detail::start_transfer(transfer);
    co_await wait_until(*transfer, [&] { return transfer->head_ready || transfer->error.has_value(); });
    {
        std::lock_guard lock(transfer->mutex);
        // The wait ends only with a head or an error, so a missing head means the error is
        // present.
        if (!transfer->head_ready) throw detached(*transfer->error);
    }
    co_return Response(std::move(transfer));
}

Response::Response(std::shared_ptr<detail::Transfer> transfer) : transfer_(std::move(transfer)) {}

// A transfer that finished or failed needs nothing. Otherwise the cancel is posted to its HTTP
// thread. A Response without a transfer does nothing.
Response::~Response() {
    if (!transfer_) return;
    bool ended;
    {
        std::lock_guard lock(transfer_->mutex);
        ended = transfer_->finished || transfer_->error.has_value();
    }
    if (!ended) detail::cancel_transfer(std::move(transfer_));
}

// The head does not change once published, so it is read without the lock.
int Response::status() const { return transfer_->status; }
const std::string& Response::url() const { return transfer_->final_url; }
const std::vector<Header>& Response::headers() const { return transfer_->response_headers; }

std::optional<std::string> Response::header(std::string_view name) const {
    for (const auto& header : transfer_->response_headers)
        if (detail::header_name_equals(header.name, name)) return header.value;
    return std::nullopt;
}

// Signed, spaced or overflowing values and trailing text all give nothing, because from_chars must
// consume the whole value: "12" gives 12, but "12 " gives nothing.
std::optional<std::uint64_t> Response::content_length() const {
    const auto value = header("Content-Length");
    if (!value) return std::nullopt;
    std::uint64_t length = 0;
    const auto [end, error] = std::from_chars(value->data(), value->data() + value->size(), length);
    if (error != std::errc() || end != value->data() + value->size()) return std::nullopt;
    return length;
}

asio::awaitable<std::optional<std::string>> Response::read_chunk() {
    std::string chunk;
    if (!co_await read_chunk_into(chunk)) co_return std::nullopt;
    co_return chunk;
}

// Waits for buffered bytes, the end or an error. Bytes already buffered are handed out before an
// error is thrown, and false means a clean end. The swap gives the caller the whole buffer and
// gives the transfer the caller's old storage.
asio::awaitable<bool> Response::read_chunk_into(std::string& chunk) {
    Transfer& transfer = *transfer_;
    co_await wait_until(transfer,
                        [&] { return !transfer.buffer.empty() || transfer.finished || transfer.error.has_value(); });
    bool resume = false;
    {
        std::lock_guard lock(transfer.mutex);
        if (transfer.buffer.empty()) {
            if (transfer.error) throw detached(*transfer.error);
            co_return false;
        }
        chunk.clear();
        chunk.swap(transfer.buffer);
        // Clearing paused here means only one reader posts the resume.
        resume = std::exchange(transfer.paused, false);
    }
    if (resume) detail::resume_transfer(transfer_);
    co_return true;
}

void Response::drain_into(BodySink sink, std::chrono::milliseconds report_every) {
    {
        // The HTTP thread resumes a paused transfer once the sink is in place.
        std::lock_guard lock(transfer_->mutex);
        transfer_->paused = false;
    }
    detail::drain_transfer(transfer_, std::move(sink), report_every);
}

// The callback holds a weak_ptr, so it keeps no transfer alive and does nothing once the transfer
// is freed.
std::function<void()> Response::resumer() const {
    return [weak = std::weak_ptr<Transfer>(transfer_)] {
        if (auto transfer = weak.lock()) detail::resume_transfer(std::move(transfer));
    };
}

asio::awaitable<DrainReport> Response::next_report() {
    Transfer& transfer = *transfer_;
    // Nothing is reported until drain has set up the sink. After that, an error, a due report or
    // the end wakes the wait. report_due is cleared so the next call waits for the next report.
    co_await wait_until(transfer, [&] {
        return transfer.sink_ready && (transfer.error.has_value() || transfer.report_due || transfer.finished);
    });
    std::lock_guard lock(transfer.mutex);
    if (transfer.error) throw detached(*transfer.error);
    transfer.report_due = false;
    co_return DrainReport{transfer.reported, transfer.finished};
}

void Response::abort() {
    if (transfer_) detail::abort_transfer(transfer_);
}

asio::awaitable<std::string> Response::read_all(std::size_t limit) {
    std::string body;
    co_await read_all_into(body, limit);
    co_return body;
}

// A declared Content-Length over the limit fails before any reading: a limit of 1048576 with a
// length of 2000000 throws "... larger than 1 MiB".
asio::awaitable<void> Response::read_all_into(std::string& body, std::size_t limit) {
    const auto too_large = [&] {
        return HttpError(ErrorKind::Body, "response body is larger than " + size_text(limit));
    };
    body.clear();
    const auto declared = content_length();
    if (declared && *declared > limit) throw too_large();
    Transfer& transfer = *transfer_;
    bool resume = false;
    {
        // The body gathers in the caller's buffer; the transfer pauses only when it would
        // pass the limit, and the reader wakes only at the end.
        std::lock_guard lock(transfer.mutex);
        transfer.buffer_limit = limit;
        transfer.whole_body = true;
        // These three steps keep the bytes already buffered but move them into the caller's
        // storage, which the transfer then keeps filling.
        body.swap(transfer.buffer);
        transfer.buffer.insert(0, body);
        body.clear();
        if (declared) transfer.buffer.reserve(static_cast<std::size_t>(*declared));
        resume = std::exchange(transfer.paused, false);
    }
    if (resume) detail::resume_transfer(transfer_);
    // With whole_body set, the wait ends only at the end, on an error, or when the transfer pauses
    // at the limit.
    co_await wait_until(transfer, [&] { return transfer.finished || transfer.error.has_value() || transfer.paused; });
    std::lock_guard lock(transfer.mutex);
    if (transfer.error) throw detached(*transfer.error);
    // Paused without finishing means the body would pass the limit.
    if (!transfer.finished) throw too_large();
    body.swap(transfer.buffer);
}

}  // namespace shell::http
