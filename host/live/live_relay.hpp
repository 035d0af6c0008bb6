#pragma once
// The live relay: plays a live HLS channel to the web view's media element as one endless
// MPEG-TS answer from 127.0.0.1, which the element plays like any ".ts" address. The relay
// follows the media playlist, starts a few segments before its live edge and sends each new
// segment as it is listed. The element thus never sees HLS: no Media Source, no start seek, no
// CORS. A stream is at "http://127.0.0.1:<port>/<secret>/<id>.ts": the secret is new at every
// launch and keeps other local programs out; the id names one opened stream until it is closed.
#include <asio.hpp>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "live/media_window.hpp"

namespace kelvo::live {

// What opening a channel found.
struct Opened {
    enum class Kind { Relay, Player, Failed } kind = Kind::Failed;
    std::string address;            // Relay: what the element plays
    std::vector<Variant> variants;  // the master's variants (empty for a media playlist)
    int chosen = -1;                // the variant playing, -1 without a master
    int status = 0;                 // Failed: the server's status code, 0 when none came
    std::string reason;             // Failed: why
};

class LiveRelay {
public:
    static constexpr const char* type_name = "kelvo::host::LiveRelay";

    LiveRelay();
    LiveRelay(const LiveRelay&) = delete;
    LiveRelay& operator=(const LiveRelay&) = delete;
    ~LiveRelay();

    // Fetches the playlist (and the variant `variant` of a master; without one, the first, or
    // for a `small` picture the smallest of at least 360 lines) and decides:
    // a live MPEG-TS stream is relayed; a finished list, fMP4, encrypted segments or separate
    // audio go to the page's own player; a playlist that cannot be read fails.
    asio::awaitable<Opened> open(std::string url, std::optional<int> variant, bool small = false);
    // Ends the stream at `address` and every answer still sending it.
    void close(const std::string& address);

    struct Shared;

private:
    std::shared_ptr<Shared> shared_;
};

}  // namespace kelvo::live
