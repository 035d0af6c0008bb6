#include "live/live_relay.hpp"

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>

#include "hls/fetch.hpp"
#include "jobs/user_agent.hpp"
#include "live/variant_choice.hpp"
#include "shell/http.hpp"
#include "shell/runtime.hpp"
#include "shell/stream_server.hpp"

namespace kelvo::live {
namespace {

namespace http = shell::http;
using hls::MediaWindow;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Where a new answer starts: this many segments before the live edge, so the element has
// something in hand while the next segment is made, and its first frame comes at once.
constexpr std::size_t kEdgeSegments = 2;
// Reads of the playlist that may fail in a row before the answer ends (the element then
// reports the end, and the page reconnects).
constexpr int kMaxFailures = 4;
constexpr std::size_t kMaxStreams = 32;
constexpr std::size_t kSegmentBufferSize = 256 * 1024;

using Flag = std::shared_ptr<std::atomic<bool>>;

struct Stream {
    std::string address;
    std::string media_url;               // without a master
    std::vector<hls::Variant> variants;  // of the master; empty without one
    bool automatic = false;              // "Auto": the variant follows the line
    std::uint64_t ceiling = UINT64_MAX;  // the most bits per second "Auto" may choose
    std::atomic<int> playing{-1};        // the variant sent now
    VariantSwitched switched;
    Flag closed = std::make_shared<std::atomic<bool>>(false);
    // The list as opening read it: the first answer starts from it while it is fresh, which
    // spares the element a second read of the playlist before its first bytes.
    std::shared_ptr<const MediaWindow> opened_window;
    Clock::time_point opened_at;

    std::string playlist_url(int variant) const { return variants.empty() ? media_url : variants[variant].url; }
};

// The playlist at `url`, or nothing when it did not come.
asio::awaitable<std::optional<hls::PlaylistText>> try_fetch(const http::Client& client, const std::string& url,
                                                            const Flag& stop) {
    try {
        co_return co_await hls::fetch_playlist_text(client, url, stop);
    } catch (const hls::PlaylistError&) {
    } catch (const http::HttpError&) {}
    co_return std::nullopt;
}

std::chrono::milliseconds poll_pause(const MediaWindow& window) {
    return std::clamp<std::chrono::milliseconds>(window.target_duration / 2, 500ms, 2000ms);
}

// Picture sent ahead of what the element has played, as far as the relay can tell: what it sent
// less the time since it began; the element's own start only adds to it.
class Lead {
public:
    void sent(std::chrono::milliseconds duration) {
        if (!began_) began_ = Clock::now();
        sent_ += duration;
    }
    std::chrono::milliseconds now() const {
        if (!began_) return {};
        const auto played = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - *began_);
        return std::max(sent_ - played, std::chrono::milliseconds(0));
    }

private:
    std::optional<Clock::time_point> began_;
    std::chrono::milliseconds sent_{};
};

enum class Sent { Whole, Failed, ReaderGone };

struct Transfer {
    Sent sent = Sent::Failed;
    std::uint64_t bytes = 0;
    Clock::duration reading{};  // the time spent waiting for the source, not for the reader
};

}  // namespace

struct LiveRelay::Shared {
    const http::Client client{{.connect_timeout = 10s, .silence_limit = 15s}};
    std::mutex lock;
    std::unique_ptr<shell::StreamServer> server;             // made on first use; guarded by `lock`
    std::map<std::string, std::shared_ptr<Stream>> streams;  // by address; guarded by `lock`
    std::vector<std::string> order;                          // addresses, oldest first; guarded by `lock`

    std::string add(const std::shared_ptr<Shared>& self, std::shared_ptr<Stream> stream) {
        std::lock_guard guard(lock);
        if (!server) server = std::make_unique<shell::StreamServer>("video/mp2t");
        stream->address = server->offer(
            [weak = std::weak_ptr<Shared>(self), stream](shell::StreamSink& sink) -> asio::awaitable<void> {
                if (const auto shared = weak.lock()) co_await shared->follow(sink, stream);
            },
            ".ts");
        streams.emplace(stream->address, stream);
        order.push_back(stream->address);
        if (order.size() > kMaxStreams) {
            drop(order.front());
            order.erase(order.begin());
        }
        return stream->address;
    }

    void drop(const std::string& address) {
        if (auto found = streams.find(address); found != streams.end()) {
            found->second->closed->store(true);
            streams.erase(found);
            server->withdraw(address);
        }
    }

    // One segment, written as it arrives; a segment that fails is left out (cut short, the
    // demuxer finds the next packet boundary on its own).
    asio::awaitable<Transfer> send_segment(shell::StreamSink& sink, const std::string& url, const Flag& stop,
                                           std::string& chunk) const {
        http::Request request{"GET", url, {{"User-Agent", std::string(jobs::kJobUserAgent)}}, "", stop};
        request.buffer_size = kSegmentBufferSize;
        Transfer transfer;
        try {
            Clock::time_point asked = Clock::now();
            http::Response response = co_await client.send(std::move(request));
            if (response.status() < 200 || response.status() > 299) co_return transfer;
            while (co_await response.read_chunk_into(chunk)) {
                transfer.reading += Clock::now() - asked;
                transfer.bytes += chunk.size();
                if (!co_await sink.write(std::exchange(chunk, std::string()))) {
                    transfer.sent = Sent::ReaderGone;
                    co_return transfer;
                }
                asked = Clock::now();
            }
        } catch (const http::HttpError&) {
            co_return transfer;
        }
        transfer.sent = Sent::Whole;
        co_return transfer;
    }

    // Tells of a switch once the picture sent before the new variant has played.
    static asio::awaitable<void> announce(std::shared_ptr<Stream> stream, int variant,
                                          std::chrono::milliseconds after) {
        co_await shell::runtime::sleep_for(after);
        if (!stream->closed->load() && stream->playing.load() == variant && stream->switched)
            stream->switched(stream->address, variant);
    }

    // Sends the segments of the media playlist as they are listed, from a little before the
    // live edge, until the list ends, the playlist stays unreadable, the reader goes or the
    // stream is closed. "Auto" weighs the line after each segment, and a switch takes the next
    // segment by its sequence number from the other variant's list.
    asio::awaitable<void> follow(shell::StreamSink& sink, std::shared_ptr<Stream> stream) const {
        std::optional<std::uint64_t> next;
        int failures = 0;
        std::string chunk;
        ThroughputEstimate line;
        Lead lead;
        int variant = stream->playing.load();
        std::shared_ptr<const MediaWindow> opened = stream->opened_window;
        if (opened && Clock::now() - stream->opened_at > poll_pause(*opened)) opened.reset();
        while (!stream->closed->load()) {
            std::optional<MediaWindow> window;
            if (opened) {
                window = *std::exchange(opened, nullptr);
            } else if (const auto playlist =
                           co_await try_fetch(client, stream->playlist_url(variant), stream->closed)) {
                try {
                    window = hls::read_media_window(playlist->text, http::Url(playlist->url));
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
            bool switched = false;
            while (*next < end && !switched && !stream->closed->load()) {
                const hls::Segment& segment = window->segments[*next - first];
                const auto length = segment.duration.count() > 0 ? segment.duration : window->target_duration;
                const bool first_of_variant = variant != stream->playing.load();
                if (first_of_variant) {
                    stream->playing.store(variant);
                    asio::co_spawn(shell::runtime::io(), announce(stream, variant, lead.now()), asio::detached);
                }
                const Transfer transfer = co_await send_segment(sink, segment.url.text(), stream->closed, chunk);
                if (transfer.sent == Sent::ReaderGone) co_return;
                ++*next;
                if (transfer.sent != Sent::Whole) continue;
                lead.sent(length);
                line.add(transfer.bytes, transfer.reading);
                if (!stream->automatic) continue;
                const int chosen =
                    next_variant(stream->variants, variant, {*line.value(), lead.now(), length}, stream->ceiling);
                switched = chosen != variant;
                variant = chosen;
            }
            if (window->ended && *next >= end) co_return;
            if (!fresh && !switched) co_await shell::runtime::sleep_for(poll_pause(*window));
        }
    }
};

LiveRelay::LiveRelay() : shared_(std::make_shared<Shared>()) {}

LiveRelay::~LiveRelay() {
    std::unique_ptr<shell::StreamServer> server;
    {
        std::lock_guard guard(shared_->lock);
        for (auto& [address, stream] : shared_->streams) stream->closed->store(true);
        server = std::move(shared_->server);
    }
    // Ends every answer still open, here and not on a thread of the answers.
    server.reset();
}

asio::awaitable<Opened> LiveRelay::open(std::string url, std::optional<int> variant, bool small,
                                        VariantSwitched switched) {
    Opened opened;
    const auto failed = [&](int status, std::string reason) {
        opened.kind = Opened::Kind::Failed;
        opened.status = status;
        opened.reason = std::move(reason);
        return opened;
    };
    auto stream = std::make_shared<Stream>();
    const Flag never = std::make_shared<std::atomic<bool>>(false);
    try {
        hls::PlaylistText playlist = co_await hls::fetch_playlist_text(shared_->client, url, never);
        if (hls::is_master_playlist(playlist.text)) {
            opened.variants = hls::read_variants(playlist.text, http::Url(playlist.url));
            if (opened.variants.empty()) co_return failed(0, "Master playlist listed no variant streams.");
            const int fallback = small ? hls::smallest_variant(opened.variants) : 0;
            opened.chosen = std::clamp(variant.value_or(fallback), 0, static_cast<int>(opened.variants.size()) - 1);
            const bool separate_audio = hls::has_separate_audio(playlist.text);
            playlist = co_await hls::fetch_playlist_text(shared_->client, opened.variants[opened.chosen].url, never);
            if (separate_audio) {
                opened.kind = Opened::Kind::Player;
                co_return opened;
            }
            stream->variants = opened.variants;
            stream->automatic = !variant;
            if (small) stream->ceiling = opened.variants[opened.chosen].bandwidth;
            stream->playing.store(opened.chosen);
            stream->switched = std::move(switched);
        } else {
            stream->media_url = playlist.url;
        }
        MediaWindow window = hls::read_media_window(playlist.text, http::Url(playlist.url));
        if (window.ended || window.needs_player) {
            opened.kind = Opened::Kind::Player;
            co_return opened;
        }
        stream->opened_window = std::make_shared<const MediaWindow>(std::move(window));
        stream->opened_at = Clock::now();
        opened.kind = Opened::Kind::Relay;
        opened.address = shared_->add(shared_, std::move(stream));
    } catch (const hls::PlaylistError& error) {
        co_return failed(error.status(), error.what());
    } catch (const http::HttpError& error) {
        co_return failed(0, error.what());
    } catch (const http::UrlError& error) {
        co_return failed(0, error.what());
    }
    co_return opened;
}

void LiveRelay::close(const std::string& address) {
    std::lock_guard guard(shared_->lock);
    if (!shared_->streams.contains(address)) return;
    shared_->drop(address);
    std::erase(shared_->order, address);
}

}  // namespace kelvo::live
