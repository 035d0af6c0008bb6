#include "plugins/http_body_server.hpp"

#include <array>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <limits>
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

// "<id>" names a body's first part, "<id>/<n>" its part n (from 1); a malformed name yields a
// part no body has.
std::pair<std::string_view, std::uint64_t> body_part(std::string_view name) {
    const auto slash = name.find('/');
    if (slash == std::string_view::npos) return {name, 0};
    const std::string_view number = name.substr(slash + 1);
    std::uint64_t part = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), part);
    const bool valid = error == std::errc() && end == number.data() + number.size() && part > 0;
    return {name.substr(0, slash), valid ? part : std::numeric_limits<std::uint64_t>::max()};
}

std::string refusal(int status, std::string_view reason) {
    return "HTTP/1.1 " + std::to_string(status) + " " + std::string(reason) +
           "\r\nContent-Length: 0\r\nCache-Control: no-store\r\nConnection: close\r\n\r\n";
}

}  // namespace

// A body of known length goes out whole, with its length. One without (chunked at the source,
// or decoded) goes out in parts of a known length, each at its own address: the web view reads
// a body with a length of a few megabytes in large pieces, but one without a length (chunked
// or ended by the close) in pieces of a few kilobytes, several times slower.
constexpr std::size_t kPartSize = 4 << 20;
// A part is sent once it is full, or once this long has passed since its first byte.
constexpr auto kPartWait = std::chrono::milliseconds(100);
// The part's header saying another part follows, at the same address with "/<n>" added.
constexpr std::string_view kMoreHeader = "X-Body-More";

struct BodyServer::Shared : std::enable_shared_from_this<Shared> {
    Shared() : strand(asio::make_strand(runtime::io())), acceptor(strand) {}

    struct Body {
        BodyOffer offer;
        std::shared_ptr<http::Response> response;  // once claimed
        std::uint64_t next_part = 0;
        bool serving = false;
    };
    enum class Refusal { None, NotFound, Forbidden };

    asio::strand<asio::io_context::executor_type> strand;
    tcp::acceptor acceptor;
    std::string secret = webview::new_secret();
    std::string base;  // "http://127.0.0.1:<port>/<secret>/"
    std::atomic<int> connections{0};
    std::mutex mutex;
    std::map<std::string, std::shared_ptr<Body>, std::less<>> bodies;  // by id

    // The body for part `part` of `id`, to be served now: each part once, in order, one at a
    // time, to the body's own page only.
    std::shared_ptr<Body> take(std::string_view id, std::uint64_t part, std::string_view origin, Refusal& refusal) {
        std::lock_guard lock(mutex);
        const auto found = bodies.find(id);
        if (found == bodies.end() || found->second->serving || found->second->next_part != part) {
            refusal = Refusal::NotFound;
            return nullptr;
        }
        if (found->second->offer.origin != origin) {
            // Another page, or no page at all: the body stays with its own page's request.
            refusal = Refusal::Forbidden;
            return nullptr;
        }
        found->second->serving = true;
        return found->second;
    }

    // The part is sent and another follows: its address may be read now.
    void rearm(const std::shared_ptr<Body>& body) {
        std::lock_guard lock(mutex);
        body->serving = false;
        ++body->next_part;
    }

    // The body is sent, failed or its reader went away: its address is forgotten.
    void finish(std::string_view id, const std::shared_ptr<Body>& body) {
        std::function<void()> ended;
        {
            std::lock_guard lock(mutex);
            const auto found = bodies.find(id);
            if (found != bodies.end() && found->second == body) bodies.erase(found);
            ended = std::exchange(body->offer.ended, nullptr);
        }
        if (ended) ended();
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
        std::string failure;
        std::shared_ptr<Body> body;
        std::string_view id;
        if (!request) {
            failure = refusal(400, "Bad Request");
        } else if (request->method != "GET") {
            failure = refusal(405, "Method Not Allowed");
        } else if (!request->target.starts_with('/') ||
                   !webview::same_secret(request->target.substr(1, secret.size()), secret) ||
                   request->target.substr(1 + secret.size(), 1) != "/") {
            failure = refusal(403, "Forbidden");
        } else {
            const auto [body_id, part] = body_part(request->target.substr(secret.size() + 2));
            id = body_id;
            Refusal refused = Refusal::None;
            body = take(id, part, request->origin, refused);
            if (refused == Refusal::NotFound) failure = refusal(404, "Not Found");
            if (refused == Refusal::Forbidden) failure = refusal(403, "Forbidden");
        }
        if (!failure.empty()) {
            co_await asio::async_write(*socket, asio::buffer(failure), asio::use_awaitable);
            co_return;
        }
        // Unless the part is sent and another follows, the body ends with this exchange.
        struct Ending {
            Shared& shared;
            std::string_view id;
            const std::shared_ptr<Body>& body;
            bool more = false;
            ~Ending() {
                if (more)
                    shared.rearm(body);
                else
                    shared.finish(id, body);
            }
        } ending{*this, id, body};
        ending.more = co_await send_part(socket, *body);
    }

    // The next part of the body; true when another follows.
    static asio::awaitable<bool> send_part(const std::shared_ptr<tcp::socket>& socket, Body& body) {
        if (!body.response) {
            std::optional<http::Response> claimed = body.offer.claim();
            if (!claimed) {
                const std::string gone = refusal(410, "Gone");
                co_await asio::async_write(*socket, asio::buffer(gone), asio::use_awaitable);
                co_return false;
            }
            body.response = std::make_shared<http::Response>(std::move(*claimed));
        }
        const std::shared_ptr<http::Response> response = body.response;
        // The reader sends nothing more: whatever arrives (its close, mostly) ends the transfer.
        auto done = std::make_shared<bool>(false);
        asio::co_spawn(socket->get_executor(), watch(socket, response, done), asio::detached);
        struct Done {
            std::shared_ptr<bool> flag;
            ~Done() { *flag = true; }
        } mark_done{done};

        const auto head = [&](std::uint64_t length, bool more) {
            return "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
                   std::to_string(length) +
                   "\r\nCache-Control: no-store\r\nAccess-Control-Allow-Origin: " + body.offer.origin +
                   "\r\nAccess-Control-Expose-Headers: " + std::string(kMoreHeader) + "\r\n" +
                   (more ? std::string(kMoreHeader) + ": 1\r\n" : "") + "Connection: close\r\n\r\n";
        };
        std::string chunk;
        const std::optional<std::uint64_t> length =
            response->header("Content-Encoding") ? std::nullopt : response->content_length();
        if (length) {
            const std::string whole = head(*length, false);
            co_await asio::async_write(*socket, asio::buffer(whole), asio::use_awaitable);
            std::uint64_t sent = 0;
            bool complete = true;
            try {
                while (complete && co_await response->read_chunk_into(chunk)) {
                    sent += chunk.size();
                    complete = sent <= *length;
                    if (complete) co_await asio::async_write(*socket, asio::buffer(chunk), asio::use_awaitable);
                }
            } catch (const http::HttpError&) {
                complete = false;  // the source broke off
            }
            // A body cut short resets the connection: the reader sees a failure, never a
            // shorter body.
            if (!complete || sent != *length) socket->set_option(asio::socket_base::linger(true, 0));
            co_return false;
        }

        std::string part;
        bool more = true;
        bool broken = false;
        try {
            std::optional<std::chrono::steady_clock::time_point> first;
            while (part.size() < kPartSize) {
                if (!co_await response->read_chunk_into(chunk)) {
                    more = false;
                    break;
                }
                if (part.empty()) part.reserve(kPartSize + chunk.size());
                part += chunk;
                if (!first) first = std::chrono::steady_clock::now();
                if (std::chrono::steady_clock::now() - *first >= kPartWait) break;
            }
        } catch (const http::HttpError&) {
            broken = true;  // the source broke off
        }
        if (broken) {
            const std::string failure = refusal(502, "Bad Gateway");
            co_await asio::async_write(*socket, asio::buffer(failure), asio::use_awaitable);
            co_return false;
        }
        const std::string part_head = head(part.size(), more);
        const std::array<asio::const_buffer, 2> pieces{asio::buffer(part_head), asio::buffer(part)};
        co_await asio::async_write(*socket, pieces, asio::use_awaitable);
        co_return more;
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
    shared_->bodies.emplace(
        std::move(id), std::make_shared<Shared::Body>(Shared::Body{.offer = std::move(offer), .response = nullptr}));
    return address;
}

void BodyServer::withdraw(const std::string& address) {
    if (!address.starts_with(shared_->base)) return;
    std::lock_guard lock(shared_->mutex);
    shared_->bodies.erase(address.substr(shared_->base.size()));
}

}  // namespace shell::plugins
