#pragma once
// What the live relay reads from HLS playlists: which variant of a master playlist plays, and
// the window of segments that a media playlist lists now, with the sequence number of its first.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/http_url.hpp"

namespace kelvo::live {

struct Variant {
    std::string url;
    std::uint64_t bandwidth = 0;  // bits per second, 0 when not given
    int height = 0;               // picture lines, 0 when not given
};

struct MediaWindow {
    std::uint64_t first_sequence = 0;
    std::chrono::milliseconds target_duration{0};
    std::vector<std::string> segments;  // absolute URLs, in order
    bool ended = false;                 // the list is complete (#EXT-X-ENDLIST)
    // Segments that cannot pass as one MPEG-TS stream: fragmented MP4 or encrypted.
    bool needs_player = false;
};

bool is_master_playlist(std::string_view text);

// The variant for a small picture: the lowest bandwidth among those of at least 360 lines (or
// of unknown height), else the lowest of all. `variants` is not empty.
int smallest_variant(const std::vector<Variant>& variants);

// The variants of a master playlist, in the order listed; unresolvable lines left out.
std::vector<Variant> read_variants(std::string_view text, const shell::http::Url& base);

// Whether the master names audio renditions of their own (a separate playlist): the segments
// of a variant then carry no sound, so the stream cannot play as the variant alone.
bool has_separate_audio(std::string_view text);

MediaWindow read_media_window(std::string_view text, const shell::http::Url& base);

}  // namespace kelvo::live
