/*
 * Parses HLS playlist text line by line. It tells master playlists apart, reads their variants
 * with bandwidth and height, picks a variant for a small picture, and checks for separate audio
 * renditions. It also reads a media playlist's segment window. Relative URIs are resolved against
 * `base`, and lines that cannot be resolved are dropped. Numbers that fail to parse stay 0.
 */
#include "live/media_window.hpp"

#include <charconv>

#include "recording/playlist.hpp"

namespace kelvo::live {
namespace {

// The value of `name` in a tag's attribute list ("#TAG:NAME=value,NAME="value",…"), unquoted.
std::optional<std::string_view> attribute(std::string_view tag, std::string_view name) {
    // A tag without a colon has no attribute list.
    const std::size_t colon = tag.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    std::string_view rest = tag.substr(colon + 1);
    while (!rest.empty()) {
        const std::size_t equals = rest.find('=');
        // Leftover text with no '=' ends the search.
        if (equals == std::string_view::npos) return std::nullopt;
        const std::string_view key = rest.substr(0, equals);
        rest.remove_prefix(equals + 1);
        std::string_view value;
        // A quoted value may hold commas, and an unterminated quote takes the rest of the text.
        // For example, in `CODECS="a,b",BANDWIDTH=800000` the key CODECS gets `a,b`, then the
        // comma is skipped and BANDWIDTH gets 800000.
        if (rest.starts_with('"')) {
            const std::size_t close = rest.find('"', 1);
            value = rest.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1);
            rest.remove_prefix(close == std::string_view::npos ? rest.size() : close + 1);
        } else {
            value = rest.substr(0, rest.find(','));
            rest.remove_prefix(value.size());
        }
        // Keys are compared exactly, case included, and the first match wins.
        if (key == name) return value;
        const std::size_t comma = rest.find(',');
        if (comma == std::string_view::npos) return std::nullopt;
        rest.remove_prefix(comma + 1);
    }
    return std::nullopt;
}

template <class Number>
Number number_of(std::string_view text) {
    Number value{};
    // Parse errors are ignored. Text with no leading digits leaves the value at 0, and only
    // leading digits count, so "12abc" gives 12.
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

std::optional<std::string> resolved(const shell::http::Url& base, std::string_view line) {
    try {
        return base.join(line).text();
    } catch (const shell::http::UrlError&) {
        return std::nullopt;
    }
}

}  // namespace

// The tag is searched anywhere in the text, not only at a line start.
bool is_master_playlist(std::string_view text) { return text.find("#EXT-X-STREAM-INF") != std::string_view::npos; }

std::vector<Variant> read_variants(std::string_view text, const shell::http::Url& base) {
    std::vector<Variant> variants;
    std::optional<Variant> pending;
    for (const std::string_view line : recording::playlist_lines(text)) {
        // A STREAM-INF tag describes the next non-empty line that is not a comment. A second tag
        // before that line replaces the pending one.
        if (line.starts_with("#EXT-X-STREAM-INF")) {
            pending.emplace();
            if (auto bandwidth = attribute(line, "BANDWIDTH"))
                pending->bandwidth = number_of<std::uint64_t>(*bandwidth);
            // RESOLUTION=1280x720 gives height 720; a value without 'x' leaves the height at 0.
            if (auto resolution = attribute(line, "RESOLUTION");
                resolution && resolution->find('x') != std::string_view::npos)
                pending->height = number_of<int>(resolution->substr(resolution->find('x') + 1));
        } else if (pending && !line.empty() && !line.starts_with('#')) {
            if (auto url = resolved(base, line)) {
                pending->url = std::move(*url);
                variants.push_back(std::move(*pending));
            }
            // The pending variant is cleared even when its URL fails to resolve. That variant is
            // lost, and later URI lines are not attached to it.
            pending.reset();
        }
    }
    return variants;
}

// The first pass skips variants known to be under 360 lines; if that leaves none, the second takes
// the lowest bandwidth of all. Ties keep the earlier one, and an empty list returns -1. For
// example, 240 lines at 300k, 480 at 800k and unknown height at 500k gives index 2.
int smallest_variant(const std::vector<Variant>& variants) {
    constexpr int kSmallLines = 360;
    int chosen = -1;
    for (int pass = 0; pass < 2 && chosen < 0; ++pass) {
        for (int i = 0; i < static_cast<int>(variants.size()); ++i) {
            const Variant& variant = variants[i];
            if (pass == 0 && variant.height != 0 && variant.height < kSmallLines) continue;
            if (chosen < 0 || variant.bandwidth < variants[chosen].bandwidth) chosen = i;
        }
    }
    return chosen;
}

bool has_separate_audio(std::string_view text) {
    for (const std::string_view line : recording::playlist_lines(text))
        if (line.starts_with("#EXT-X-MEDIA:") && attribute(line, "TYPE") == "AUDIO" && attribute(line, "URI"))
            return true;
    return false;
}

MediaWindow read_media_window(std::string_view text, const shell::http::Url& base) {
    MediaWindow window;
    for (const std::string_view line : recording::playlist_lines(text)) {
        if (line.starts_with("#EXT-X-MEDIA-SEQUENCE:")) {
            // The last MEDIA-SEQUENCE line wins; without one, the window starts at 0.
            window.first_sequence = number_of<std::uint64_t>(line.substr(line.find(':') + 1));
        } else if (line.starts_with("#EXT-X-TARGETDURATION:")) {
            // Only whole seconds are read, so "6.5" gives 6 s.
            window.target_duration = std::chrono::seconds(number_of<int>(line.substr(line.find(':') + 1)));
        } else if (line.starts_with("#EXT-X-ENDLIST")) {
            window.ended = true;
        } else if (line.starts_with("#EXT-X-MAP")) {
            window.needs_player = true;
        } else if (line.starts_with("#EXT-X-KEY")) {
            // A KEY with no METHOD also compares unequal to "NONE" and marks the window for the
            // player.
            if (attribute(line, "METHOD") != "NONE") window.needs_player = true;
        } else if (!line.empty() && !line.starts_with('#')) {
            if (recording::is_fmp4_segment_url(line)) window.needs_player = true;
            // The fMP4 check runs on the raw line, so it applies even when resolving then fails
            // and the segment is left out.
            if (auto url = resolved(base, line)) window.segments.push_back(std::move(*url));
        }
    }
    return window;
}

}  // namespace kelvo::live
