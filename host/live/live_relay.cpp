#include "live/live_relay.hpp"

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <random>

#include "jobs/user_agent.hpp"
#include "recording/playlist.hpp"
#include "shell/http.hpp"
#include "shell/runtime.hpp"

namespace kelvo::live {
namespace {

namespace http = shell::http;
using asio::ip::tcp;
using namespace std::chrono_literals;

// Where a new answer starts: this many segments before the live edge, so the element has
// something in hand while the next segment is made, and its first frame comes at once.
constexpr std::size_t kEdgeSegments = 2;
// Reads of the playlist that may fail in a row before the answer ends (the element then
// reports the end, and the page reconnects).
constexpr int kMaxFailures = 4;
constexpr std::size_t kMaxStreams = 32;
constexpr std::size_t kMaxConnections = 32;
constexpr std::size_t kMaxHeadBytes = 8192;
constexpr std::size_t kSegmentBufferSize = 256 * 1024;

using Flag = std::shared_ptr<std::atomic<bool>>;

struct Stream {
    std::string media_url;
    Flag closed = std::make_shared<std::atomic<bool>>(false);
    // The list as opening read it: the first answer starts from it while it is fresh, which
    // spares the element a second read of the playlist before its first bytes.
    std::shared_ptr<const MediaWindow> opened_window;
    std::chrono::steady_clock::time_point opened_at;
};

std::string random_hex(std::size_t bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::random_device source;
    std::string text;
    for (std::size_t i = 0; i < bytes; ++i) {
        const auto byte = static_cast<unsigned>(source()) & 0xFFU;
        text.push_back(kDigits[byte >> 4U]);
        text.push_back(kDigits[byte & 0xFU]);
    }
    return text;
}

bool same_text(std::string_view offered, std::string_view secret) {
    if (offered.size() != secret.size()) return false;
    unsigned char difference = 0;
    for (std::size_t i = 0; i < secret.size(); ++i) difference |= static_cast<unsigned char>(offered[i] ^ secret[i]);
    return difference == 0;
}

struct Fetched {
    int status = 0;  // 0: no answer came
    std::string text;
    std::string url;  // after redirects: the base of the playlist's lines
    std::string reason;
};

asio::awaitable<Fetched> fetch_text(const http::Client& client, const std::string& url, const Flag& stop) {
    Fetched fetched;
    try {
        http::Request request{"GET", url, {{"User-Agent", std::string(jobs::kJobUserAgent)}}, "", stop};
        http::Response response = co_await client.send(std::move(request));
        fetched.status = response.status();
        fetched.url = response.url();
        if (fetched.status < 200 || fetched.status > 299)
            fetched.reason = "Server returned status " + http::status_display(fetched.status);
        else
            fetched.text = co_await response.read_all(recording::kMaxPlaylistBytes);
    } catch (const http::HttpError& error) {
        fetched.status = fetched.status >= 200 && fetched.status <= 299 ? 0 : fetched.status;
        fetched.reason = error.what();
    }
    co_return fetched;
}

bool fetched_ok(const Fetched& fetched) { return fetched.status >= 200 && fetched.status <= 299; }

std::chrono::milliseconds poll_pause(const MediaWindow& window) {
    return std::clamp<std::chrono::milliseconds>(window.target_duration / 2, 500ms, 2000ms);
}

}  // namespace

struct LiveRelay::Shared : std::enable_shared_from_this<Shared> {
    const http::Client client{{.connect_timeout = 10s, .silence_limit = 15s}};
    const std::string secret = random_hex(32);
    std::mutex lock;
    std::map<std::string, Stream> streams;  // by id; guarded by `lock`
    std::vector<std::string> order;         // ids, oldest first; guarded by `lock`
    std::unique_ptr<tcp::acceptor> acceptor;
    std::string base;  // "http://127.0.0.1:<port>/<secret>/"; set with the acceptor
    std::atomic<std::size_t> connections{0};

    // Listens on first use; the port stays for the program's run.
    void listen() {
        std::lock_guard guard(lock);
        if (acceptor) return;
        acceptor =
            std::make_unique<tcp::acceptor>(shell::runtime::io(), tcp::endpoint(asio::ip::address_v4::loopback(), 0));
        base = "http://127.0.0.1:" + std::to_string(acceptor->local_endpoint().port()) + "/" + secret + "/";
        asio::co_spawn(shell::runtime::io(), accept_loop(shared_from_this()), asio::detached);
    }

    std::string add(std::string media_url, MediaWindow window) {
        std::lock_guard guard(lock);
        std::string id = random_hex(16);
        Stream stream{std::move(media_url)};
        stream.opened_window = std::make_shared<const MediaWindow>(std::move(window));
        stream.opened_at = std::chrono::steady_clock::now();
        streams.emplace(id, std::move(stream));
        order.push_back(id);
        if (order.size() > kMaxStreams) {
            drop(order.front());
            order.erase(order.begin());
        }
        return base + id + ".ts";
    }

    void drop(const std::string& id) {
        if (auto found = streams.find(id); found != streams.end()) {
            found->second.closed->store(true);
            streams.erase(found);
        }
    }

    std::optional<Stream> find(std::string_view id) {
        std::lock_guard guard(lock);
        if (auto found = streams.find(std::string(id)); found != streams.end()) return found->second;
        return std::nullopt;
    }

    // Each connection on a strand of its own: its time-out and its transfer never run at once.
    static asio::awaitable<void> accept_loop(std::shared_ptr<Shared> self) {
        for (;;) {
            tcp::socket socket(asio::make_strand(shell::runtime::io()));
            std::error_code error;
            co_await self->acceptor->async_accept(socket, asio::redirect_error(asio::use_awaitable, error));
            if (error == asio::error::operation_aborted || !self->acceptor->is_open()) co_return;
            if (error) {
                co_await shell::runtime::sleep_for(100ms);  // out of descriptors, most likely
                continue;
            }
            if (self->connections.load() >= kMaxConnections) continue;  // closed as it goes
            const auto executor = socket.get_executor();
            asio::co_spawn(executor, serve_with(self, std::move(socket)), asio::detached);
        }
    }

    static asio::awaitable<void> serve_with(std::shared_ptr<Shared> self, tcp::socket socket) {
        co_await self->serve(std::move(socket));
    }

    // One request: the head within 10 s, then the stream it names until either side ends.
    asio::awaitable<void> serve(tcp::socket socket) {
        ++connections;
        struct Count {
            std::atomic<std::size_t>& count;
            ~Count() { --count; }
        } count{connections};
        asio::steady_timer deadline(socket.get_executor(), 10s);
        deadline.async_wait([&socket](std::error_code error) {
            if (!error) socket.close(error);
        });
        std::string head;
        std::error_code error;
        co_await asio::async_read_until(socket, asio::dynamic_buffer(head, kMaxHeadBytes), "\r\n\r\n",
                                        asio::redirect_error(asio::use_awaitable, error));
        deadline.cancel();
        if (error) co_return;
        const std::optional<Stream> stream = stream_of(head);
        const bool get = head.starts_with("GET ");
        if (!stream || (!get && !head.starts_with("HEAD "))) {
            co_await write(socket, "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
            co_return;
        }
        if (!co_await write(socket,
                            "HTTP/1.1 200 OK\r\nContent-Type: video/mp2t\r\nCache-Control: no-store\r\n"
                            "Connection: close\r\n\r\n") ||
            !get)
            co_return;
        co_await follow(socket, *stream);
        socket.shutdown(tcp::socket::shutdown_both, error);
    }

    // The stream named by the request line "<method> /<secret>/<id>.ts[?…] HTTP/1.1".
    std::optional<Stream> stream_of(std::string_view head) {
        const std::size_t space = head.find(' ');
        if (space == std::string_view::npos) return std::nullopt;
        std::string_view target = head.substr(space + 1, head.find(' ', space + 1) - space - 1);
        target = target.substr(0, target.find('?'));
        if (!target.starts_with('/') || !target.ends_with(".ts")) return std::nullopt;
        target.remove_prefix(1);
        target.remove_suffix(3);
        const std::size_t slash = target.find('/');
        if (slash == std::string_view::npos || !same_text(target.substr(0, slash), secret)) return std::nullopt;
        return find(target.substr(slash + 1));
    }

    static asio::awaitable<bool> write(tcp::socket& socket, std::string_view bytes) {
        std::error_code error;
        co_await asio::async_write(socket, asio::buffer(bytes), asio::redirect_error(asio::use_awaitable, error));
        co_return !error;
    }

    enum class Sent { Whole, Failed, ReaderGone };

    // One segment, written as it arrives; a segment that fails is left out (cut short, the
    // demuxer finds the next packet boundary on its own).
    asio::awaitable<Sent> send_segment(tcp::socket& socket, const std::string& url, const Flag& stop,
                                       std::string& chunk) {
        http::Request request{"GET", url, {{"User-Agent", std::string(jobs::kJobUserAgent)}}, "", stop};
        request.buffer_size = kSegmentBufferSize;
        try {
            http::Response response = co_await client.send(std::move(request));
            if (response.status() < 200 || response.status() > 299) co_return Sent::Failed;
            while (co_await response.read_chunk_into(chunk))
                if (!co_await write(socket, chunk)) co_return Sent::ReaderGone;
        } catch (const http::HttpError&) {
            co_return Sent::Failed;
        }
        co_return Sent::Whole;
    }

    // Sends the segments of the media playlist as they are listed, from a little before the
    // live edge, until the list ends, the playlist stays unreadable, the reader goes or the
    // stream is closed.
    asio::awaitable<void> follow(tcp::socket& socket, const Stream& stream) {
        std::optional<std::uint64_t> next;
        int failures = 0;
        std::string chunk;
        std::shared_ptr<const MediaWindow> opened = stream.opened_window;
        if (opened && std::chrono::steady_clock::now() - stream.opened_at > poll_pause(*opened)) opened.reset();
        while (!stream.closed->load()) {
            std::optional<MediaWindow> window;
            if (opened) {
                window = *std::exchange(opened, nullptr);
            } else if (const Fetched playlist = co_await fetch_text(client, stream.media_url, stream.closed);
                       fetched_ok(playlist)) {
                try {
                    window = read_media_window(playlist.text, http::Url(playlist.url));
                } catch (const http::UrlError&) {}
            }
            // A reply that lists nothing (cut off, or caught while the server rewrote it) is a
            // failed read: taken as a list, it would look like a restarted stream.
            if (window && window->segments.empty() && !window->ended) window.reset();
            if (!window) {
                if (++failures >= kMaxFailures) co_return;
                co_await shell::runtime::sleep_for(failures * 1000ms);
                continue;
            }
            failures = 0;
            const std::uint64_t first = window->first_sequence;
            const std::uint64_t end = first + window->segments.size();
            // A sequence far ahead of the list means the stream was restarted: start anew.
            if (!next || *next > end + window->segments.size())
                next = end - std::min<std::uint64_t>(window->segments.size(), kEdgeSegments);
            next = std::max(*next, first);  // fell behind the window: its oldest segment
            const bool fresh = *next < end;
            for (; *next < end && !stream.closed->load(); ++*next) {
                if (co_await send_segment(socket, window->segments[*next - first], stream.closed, chunk) ==
                    Sent::ReaderGone)
                    co_return;
            }
            if (window->ended && *next >= end) co_return;
            if (!fresh) co_await shell::runtime::sleep_for(poll_pause(*window));
        }
    }
};

LiveRelay::LiveRelay() : shared_(std::make_shared<Shared>()) {}

LiveRelay::~LiveRelay() {
    std::lock_guard guard(shared_->lock);
    for (auto& [id, stream] : shared_->streams) stream.closed->store(true);
    if (shared_->acceptor) {
        std::error_code ignored;
        shared_->acceptor->close(ignored);
    }
}

asio::awaitable<Opened> LiveRelay::open(std::string url, std::optional<int> variant, bool small) {
    Opened opened;
    const Flag never = std::make_shared<std::atomic<bool>>(false);
    Fetched playlist = co_await fetch_text(shared_->client, url, never);
    const auto failed = [&](const Fetched& fetched) {
        opened.kind = Opened::Kind::Failed;
        opened.status = fetched.status;
        opened.reason = fetched.reason.empty() ? "Unreadable playlist" : fetched.reason;
        return opened;
    };
    if (!fetched_ok(playlist)) co_return failed(playlist);
    try {
        if (is_master_playlist(playlist.text)) {
            opened.variants = read_variants(playlist.text, http::Url(playlist.url));
            if (opened.variants.empty()) co_return failed({0, "", "", "Master playlist listed no variant streams."});
            const int fallback = small ? smallest_variant(opened.variants) : 0;
            opened.chosen = std::clamp(variant.value_or(fallback), 0, static_cast<int>(opened.variants.size()) - 1);
            const bool separate_audio = has_separate_audio(playlist.text);
            playlist = co_await fetch_text(shared_->client, opened.variants[opened.chosen].url, never);
            if (!fetched_ok(playlist)) co_return failed(playlist);
            if (separate_audio) {
                opened.kind = Opened::Kind::Player;
                co_return opened;
            }
        }
        MediaWindow window = read_media_window(playlist.text, http::Url(playlist.url));
        if (window.ended || window.needs_player) {
            opened.kind = Opened::Kind::Player;
            co_return opened;
        }
        shared_->listen();
        opened.kind = Opened::Kind::Relay;
        opened.address = shared_->add(playlist.url, std::move(window));
    } catch (const http::UrlError& error) {
        co_return failed({0, "", "", error.what()});
    }
    co_return opened;
}

void LiveRelay::close(const std::string& address) {
    std::lock_guard guard(shared_->lock);
    if (!address.starts_with(shared_->base) || !address.ends_with(".ts")) return;
    const std::string id = address.substr(shared_->base.size(), address.size() - shared_->base.size() - 3);
    shared_->drop(id);
    std::erase(shared_->order, id);
}

}  // namespace kelvo::live
