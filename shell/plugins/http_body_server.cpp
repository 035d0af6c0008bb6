#include "plugins/http_body_server.hpp"

#include <array>
#include <cstdio>
#include <string_view>

#include "shell/error.hpp"
#include "shell/runtime.hpp"
#include "webview/secret_token.hpp"

namespace shell::plugins {
namespace {

using asio::ip::tcp;

// A request head larger than this, or slower than the time-out, is dropped.
constexpr std::size_t kMaxHead = 8 * 1024;
constexpr auto kHeadTimeout = std::chrono::seconds(10);
// Connections beyond this are closed as soon as they are accepted.
constexpr int kMaxConnections = 256;

struct RequestHead {
    std::string_view method;
    std::string_view target;
    std::string_view origin;
};

bool equals_ignoring_case(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

std::string_view trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// The request line and the Origin header; nothing for a malformed head.
std::optional<RequestHead> parse_head(std::string_view head) {
    const auto line_end = head.find("\r\n");
    const std::string_view line = head.substr(0, line_end);
    const auto first = line.find(' ');
    const auto second = line.find(' ', first + 1);
    if (first == std::string_view::npos || second == std::string_view::npos) return std::nullopt;
    RequestHead request{line.substr(0, first), line.substr(first + 1, second - first - 1), {}};
    for (auto at = line_end; at != std::string_view::npos && at + 2 < head.size();) {
        const auto next = head.find("\r\n", at + 2);
        const std::string_view header = head.substr(at + 2, next - at - 2);
        const auto colon = header.find(':');
        if (colon != std::string_view::npos && equals_ignoring_case(header.substr(0, colon), "Origin"))
            request.origin = trim(header.substr(colon + 1));
        at = next;
    }
    return request;
}

std::string refusal(int status, std::string_view reason) {
    return "HTTP/1.1 " + std::to_string(status) + " " + std::string(reason) +
           "\r\nContent-Length: 0\r\nCache-Control: no-store\r\nConnection: close\r\n\r\n";
}

}  // namespace

struct BodyServer::Shared : std::enable_shared_from_this<Shared> {
    Shared() : strand(asio::make_strand(runtime::io())), acceptor(strand) {}

    asio::strand<asio::io_context::executor_type> strand;
    tcp::acceptor acceptor;
    std::string secret = webview::new_secret();
    std::string base;  // "http://127.0.0.1:<port>/<secret>/"
    std::atomic<int> connections{0};
    std::mutex mutex;
    std::map<std::string, BodyOffer, std::less<>> offers;  // by id

    std::optional<BodyOffer> take(std::string_view id) {
        std::lock_guard lock(mutex);
        const auto found = offers.find(id);
        if (found == offers.end()) return std::nullopt;
        BodyOffer offer = std::move(found->second);
        offers.erase(found);
        return offer;
    }

    asio::awaitable<void> accept_loop() {
        auto self = shared_from_this();
        for (;;) {
            // Named: g++ 12 destroys a temporary with a destructor inside co_await twice.
            const auto connection_strand = asio::make_strand(runtime::io());
            asio::error_code error;
            tcp::socket socket =
                co_await acceptor.async_accept(connection_strand, asio::redirect_error(asio::use_awaitable, error));
            if (error == asio::error::operation_aborted || !acceptor.is_open()) co_return;
            if (error) continue;  // out of descriptors, say: the next accept may succeed
            if (connections.load() >= kMaxConnections) continue;  // the socket closes here
            const auto executor = socket.get_executor();
            asio::co_spawn(executor, serve(self, std::make_shared<tcp::socket>(std::move(socket))), asio::detached);
        }
    }

    static asio::awaitable<void> serve(std::shared_ptr<Shared> self, std::shared_ptr<tcp::socket> socket) {
        ++self->connections;
        try {
            co_await self->answer(socket);
        } catch (const std::exception&) {
            // The reader went away or broke the exchange: nothing to tell anyone.
        }
        asio::error_code ignored;
        socket->shutdown(tcp::socket::shutdown_both, ignored);
        socket->close(ignored);
        --self->connections;
    }

    asio::awaitable<void> answer(const std::shared_ptr<tcp::socket>& socket) {
        std::string head;
        std::size_t head_end = 0;
        {
            asio::steady_timer limit(socket->get_executor(), kHeadTimeout);
            limit.async_wait([socket](const asio::error_code& error) {
                if (!error) socket->close();
            });
            head_end = co_await asio::async_read_until(*socket, asio::dynamic_buffer(head, kMaxHead), "\r\n\r\n",
                                                       asio::use_awaitable);
        }
        const auto request = parse_head(std::string_view(head).substr(0, head_end));
        std::optional<BodyOffer> offer;
        std::string failure;
        if (!request) {
            failure = refusal(400, "Bad Request");
        } else if (request->method != "GET") {
            failure = refusal(405, "Method Not Allowed");
        } else if (!request->target.starts_with('/') ||
                   !webview::same_secret(request->target.substr(1, secret.size()), secret) ||
                   request->target.substr(1 + secret.size(), 1) != "/") {
            failure = refusal(403, "Forbidden");
        } else if (!(offer = take(request->target.substr(secret.size() + 2)))) {
            failure = refusal(404, "Not Found");
        } else if (request->origin != offer->origin) {
            // Another page, or no page at all: the body stays with its own page's request.
            failure = refusal(403, "Forbidden");
            std::lock_guard lock(mutex);
            offers.emplace(std::string(request->target.substr(secret.size() + 2)), std::move(*offer));
            offer.reset();
        }
        if (!failure.empty()) {
            co_await asio::async_write(*socket, asio::buffer(failure), asio::use_awaitable);
            co_return;
        }
        co_await stream(socket, *offer);
    }

    // `offer` belongs to the caller, which waits for this to end.
    static asio::awaitable<void> stream(const std::shared_ptr<tcp::socket>& socket, BodyOffer& offer) {
        struct Ended {
            std::function<void()> call;
            ~Ended() {
                if (call) call();
            }
        } ended{std::move(offer.ended)};
        std::optional<http::Response> claimed = offer.claim();
        if (!claimed) {
            const std::string gone = refusal(410, "Gone");
            co_await asio::async_write(*socket, asio::buffer(gone), asio::use_awaitable);
            co_return;
        }
        auto response = std::make_shared<http::Response>(std::move(*claimed));
        // A body of known length goes out as it is, with its length: the web view takes such a
        // body in large pieces, but one without a length (chunked or ended by the close) in
        // pieces of a few kilobytes, several times slower. A decoded body's length is unknown.
        const std::optional<std::uint64_t> length =
            response->header("Content-Encoding") ? std::nullopt : response->content_length();
        const std::string head = "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n" +
                                 (length ? "Content-Length: " + std::to_string(*length) : "Transfer-Encoding: chunked") +
                                 "\r\nCache-Control: no-store\r\nAccess-Control-Allow-Origin: " + offer.origin +
                                 "\r\nConnection: close\r\n\r\n";
        co_await asio::async_write(*socket, asio::buffer(head), asio::use_awaitable);

        // The reader sends nothing more: whatever arrives (its close, mostly) ends the transfer.
        auto done = std::make_shared<bool>(false);
        asio::co_spawn(socket->get_executor(), watch(socket, response, done), asio::detached);
        std::string chunk;
        char size_line[24];
        std::uint64_t sent = 0;
        bool complete = true;
        try {
            while (complete && co_await response->read_chunk_into(chunk)) {
                sent += chunk.size();
                if (length) {
                    complete = sent <= *length;
                    if (complete) co_await asio::async_write(*socket, asio::buffer(chunk), asio::use_awaitable);
                    continue;
                }
                const int size = std::snprintf(size_line, sizeof size_line, "%zx\r\n", chunk.size());
                const std::array<asio::const_buffer, 3> pieces{asio::buffer(size_line, static_cast<std::size_t>(size)),
                                                               asio::buffer(chunk), asio::buffer("\r\n", 2)};
                co_await asio::async_write(*socket, pieces, asio::use_awaitable);
            }
        } catch (const http::HttpError&) {
            complete = false;  // the source broke off
        }
        *done = true;
        if (!complete || (length && sent != *length)) {
            // A body cut short: the connection is reset, so that the reader sees a failure and
            // never a shorter body.
            socket->set_option(asio::socket_base::linger(true, 0));
            co_return;
        }
        if (!length) co_await asio::async_write(*socket, asio::buffer("0\r\n\r\n", 5), asio::use_awaitable);
    }

    static asio::awaitable<void> watch(std::shared_ptr<tcp::socket> socket, std::shared_ptr<http::Response> response,
                                       std::shared_ptr<bool> done) {
        char byte;
        asio::error_code ignored;
        co_await socket->async_read_some(asio::buffer(&byte, 1), asio::redirect_error(asio::use_awaitable, ignored));
        if (!*done) response->abort();
    }
};

BodyServer::BodyServer() : shared_(std::make_shared<Shared>()) {
    asio::error_code error;
    const tcp::endpoint loopback(asio::ip::address_v4::loopback(), 0);
    shared_->acceptor.open(loopback.protocol(), error);
    if (!error) shared_->acceptor.bind(loopback, error);
    if (!error) shared_->acceptor.listen(asio::socket_base::max_listen_connections, error);
    if (error) throw Error("cannot listen on 127.0.0.1: " + error.message());
    port_ = shared_->acceptor.local_endpoint().port();
    shared_->base = "http://127.0.0.1:" + std::to_string(port_) + "/" + shared_->secret + "/";
    asio::co_spawn(shared_->strand, shared_->accept_loop(), asio::detached);
}

BodyServer::~BodyServer() {
    asio::post(shared_->strand, [shared = shared_] {
        asio::error_code ignored;
        shared->acceptor.close(ignored);
    });
}

std::string BodyServer::offer(BodyOffer offer) {
    std::string id = webview::new_secret();
    std::lock_guard lock(shared_->mutex);
    std::string address = shared_->base + id;
    shared_->offers.emplace(std::move(id), std::move(offer));
    return address;
}

void BodyServer::withdraw(const std::string& address) {
    if (!address.starts_with(shared_->base)) return;
    std::lock_guard lock(shared_->mutex);
    shared_->offers.erase(address.substr(shared_->base.size()));
}

}  // namespace shell::plugins
