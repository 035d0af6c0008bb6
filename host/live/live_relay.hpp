#pragma once
// The live relay: plays a live HLS channel to the web view's media element as one endless
// MPEG-TS answer from 127.0.0.1, which the element plays like any ".ts" address. The relay
// follows the media playlist, starts a few segments before its live edge and sends each new
// segment as it is listed. The element thus never sees HLS: no Media Source, no start seek, no
// CORS. Of a master playlist, "Auto" moves between the variants at segment boundaries as the
// line allows (see variant_choice.hpp); a chosen variant stays. A stream's address is the
// shell's stream server's: secret, new at every launch, and named until it is closed.
#include <asio.hpp>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "hls/playlist.hpp"

namespace kelvo::live {

// What opening a channel found.
struct Opened {
    enum class Kind { Relay, Player, Failed } kind = Kind::Failed;
    std::string address;                 // Relay: what the element plays
    std::vector<hls::Variant> variants;  // the master's variants (empty for a media playlist)
    int chosen = -1;                     // the variant playing, -1 without a master
    int status = 0;                      // Failed: the server's status code, 0 when none came
    std::string reason;                  // Failed: why
};

// Called when the variant playing at `address` changed to `variant`: about when its first
// picture reaches the screen.
using VariantSwitched = std::function<void(const std::string& address, int variant)>;

class LiveRelay {
public:
    static constexpr const char* type_name = "kelvo::host::LiveRelay";

    LiveRelay();
    LiveRelay(const LiveRelay&) = delete;
    LiveRelay& operator=(const LiveRelay&) = delete;
    ~LiveRelay();

    // Fetches the playlist (and a variant of a master) and decides: a live MPEG-TS stream is
    // relayed; a finished list, fMP4, encrypted segments or separate audio go to the page's own
    // player; a playlist that cannot be read fails. With `variant`, that variant plays and
    // stays; without, "Auto" starts at the first listed (for a `small` picture the smallest of
    // at least 360 lines, which it then never passes) and `switched` hears of each move.
    asio::awaitable<Opened> open(std::string url, std::optional<int> variant, bool small = false,
                                 VariantSwitched switched = nullptr);
    // Ends the stream at `address` and every answer still sending it.
    void close(const std::string& address);

    struct Shared;

private:
    std::shared_ptr<Shared> shared_;
};

}  // namespace kelvo::live
