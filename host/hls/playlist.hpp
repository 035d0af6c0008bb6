#pragma once
// Reading HLS playlists, for every part of the host that follows them: the variants of a master
// playlist and the window of segments that a media playlist lists now.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/http_url.hpp"

namespace kelvo::hls {

struct Variant {
    std::string url;
    std::uint64_t bandwidth = 0;  // bits per second, 0 when not given
    int height = 0;               // picture lines, 0 when not given
};

struct Segment {
    shell::http::Url url;                // absolute
    std::chrono::milliseconds duration;  // as #EXTINF gives it, 0 when not given
};

struct MediaWindow {
    std::uint64_t first_sequence = 0;
    std::chrono::milliseconds target_duration{0};
    std::vector<Segment> segments;  // in order, repeats kept; unresolvable lines left out
    bool ended = false;             // the list is complete (#EXT-X-ENDLIST)
    // Segments that cannot pass as one MPEG-TS stream: fragmented MP4 or encrypted.
    bool needs_player = false;
};

// The playlist's lines trimmed of white space; LF ends a line, CR LF too.
std::vector<std::string_view> playlist_lines(std::string_view text);

bool is_master_playlist(std::string_view text);

// The variants of a master playlist, in the order listed; unresolvable lines left out.
std::vector<Variant> read_variants(std::string_view text, const shell::http::Url& base);

// A master playlist's first variant line (neither empty nor a tag), its attributes unread.
std::optional<std::string_view> first_variant_line(std::string_view text);

// The variant for a small picture: the lowest bandwidth among those of at least 360 lines (or
// of unknown height), else the lowest of all. `variants` is not empty.
int smallest_variant(const std::vector<Variant>& variants);

// Whether the master names audio renditions of their own (a separate playlist): the segments
// of a variant then carry no sound, so the stream cannot play as the variant alone.
bool has_separate_audio(std::string_view text);

MediaWindow read_media_window(std::string_view text, const shell::http::Url& base);

// The absolute URLs of a media playlist's segment lines, in order, repeats kept.
std::vector<shell::http::Url> collect_segment_urls(std::string_view text, const shell::http::Url& base);

bool is_fmp4_segment_url(std::string_view text);

}  // namespace kelvo::hls
