/*
 * Parses HLS playlist text line by line. playlist_lines splits and trims the text, and every
 * reader walks those lines for tags and URI lines. Attributes come from a tag's comma-separated
 * NAME=value list. Numbers are parsed leniently, so a bad value reads as zero. URI lines are
 * resolved against the playlist's base URL, and a line that cannot be resolved is skipped rather
 * than thrown. read_variants pairs each stream tag with the next URI line, while read_media_window
 * gathers segments and notes anything a plain MPEG-TS copy cannot handle.
 */
#include "hls/playlist.hpp"

#include <charconv>
#include <utility>

namespace kelvo::hls {
namespace {

namespace http = shell::http;

// Length of the Unicode White_Space character that `text` begins (or, with `at_end`,
// ends) with; 0 if none.
std::size_t white_space_length(std::string_view text, bool at_end) {
    // Each entry is matched as a whole byte sequence at the start or end of the text, so a
    // multi-byte space counts only when all its bytes are present; the returned length lets trim
    // strip it in one step.
    static constexpr std::string_view kMultiByte[] = {
        "\xC2\x85",     "\xC2\xA0",     "\xE1\x9A\x80", "\xE2\x80\x80", "\xE2\x80\x81", "\xE2\x80\x82", "\xE2\x80\x83",
        "\xE2\x80\x84", "\xE2\x80\x85", "\xE2\x80\x86", "\xE2\x80\x87", "\xE2\x80\x88", "\xE2\x80\x89", "\xE2\x80\x8A",
        "\xE2\x80\xA8", "\xE2\x80\xA9", "\xE2\x80\xAF", "\xE2\x81\x9F", "\xE3\x80\x80"};
    if (text.empty()) return 0;
    const char edge = at_end ? text.back() : text.front();
    // ASCII space plus tab through carriage return, so the CR left by a CR LF line ending is
    // trimmed here.
    if (edge == ' ' || (edge >= '\t' && edge <= '\r')) return 1;
    for (const auto space : kMultiByte)
        if (at_end ? text.ends_with(space) : text.starts_with(space)) return space.size();
    return 0;
}

// Strips repeatedly from each end; a line of nothing but white space becomes empty, which
// is_uri_line treats as neither tag nor URI.
std::string_view trim(std::string_view text) {
    while (const std::size_t n = white_space_length(text, false)) text.remove_prefix(n);
    while (const std::size_t n = white_space_length(text, true)) text.remove_suffix(n);
    return text;
}

bool is_uri_line(std::string_view line) { return !line.empty() && line.front() != '#'; }

// The value of `name` in a tag's attribute list ("#TAG:NAME=value,NAME="value",…"), unquoted.
std::optional<std::string_view> attribute(std::string_view tag, std::string_view name) {
    // Attributes begin after the first colon; a tag without one has none.
    const std::size_t colon = tag.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    std::string_view rest = tag.substr(colon + 1);
    while (!rest.empty()) {
        const std::size_t equals = rest.find('=');
        if (equals == std::string_view::npos) return std::nullopt;
        const std::string_view key = rest.substr(0, equals);
        rest.remove_prefix(equals + 1);
        std::string_view value;
        // A quoted value runs to the next quote, so commas inside it do not split:
        // CODECS="avc1,mp4a",BANDWIDTH=800000 yields avc1,mp4a and then carries on at BANDWIDTH.
        // An unclosed quote takes the rest of the tag.
        if (rest.starts_with('"')) {
            const std::size_t close = rest.find('"', 1);
            value = rest.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1);
            rest.remove_prefix(close == std::string_view::npos ? rest.size() : close + 1);
        } else {
            value = rest.substr(0, rest.find(','));
            rest.remove_prefix(value.size());
        }
        if (key == name) return value;
        // Anything between a value's end and the next comma is skipped; with no comma left, the
        // wanted name is not present.
        const std::size_t comma = rest.find(',');
        if (comma == std::string_view::npos) return std::nullopt;
        rest.remove_prefix(comma + 1);
    }
    return std::nullopt;
}

template <class Number>
Number number_of(std::string_view text) {
    // from_chars leaves value untouched when no number starts the text, so such text yields zero;
    // digits followed by other text read only the digits.
    Number value{};
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// With no colon, find gives npos, and npos + 1 wraps to 0, so the whole tag is returned.
std::string_view after_colon(std::string_view tag) { return tag.substr(tag.find(':') + 1); }

// "#EXTINF:<seconds>[,<title>]", the seconds as a decimal number.
std::chrono::milliseconds extinf_duration(std::string_view tag) {
    const std::string_view value = after_colon(tag);
    // Seconds are truncated to whole milliseconds: "#EXTINF:9.9766,title" gives 9976 ms.
    return std::chrono::milliseconds(
        static_cast<std::int64_t>(number_of<double>(value.substr(0, value.find(','))) * 1000.0));
}

std::optional<http::Url> resolved(const http::Url& base, std::string_view line) {
    try {
        // join may throw on a malformed line; nullopt lets every reader skip that line instead.
        return base.join(line);
    } catch (const http::UrlError&) {
        return std::nullopt;
    }
}

}  // namespace

std::vector<std::string_view> playlist_lines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        // Only LF splits, and trim removes the CR of CR LF. A last line without LF is still kept,
        // while text ending in LF adds no empty line.
        lines.push_back(trim(text.substr(0, end)));
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

// A substring test anywhere in the text, not a per-line check.
bool is_master_playlist(std::string_view text) { return text.find("#EXT-X-STREAM-INF") != std::string_view::npos; }

std::vector<Variant> read_variants(std::string_view text, const http::Url& base) {
    std::vector<Variant> variants;
    std::optional<Variant> pending;
    for (const std::string_view line : playlist_lines(text)) {
        if (line.starts_with("#EXT-X-STREAM-INF")) {
            // A later stream tag replaces a pending one that got no URI line, so only the last tag
            // before a URI counts; other tags in between leave it pending.
            pending.emplace();
            if (auto bandwidth = attribute(line, "BANDWIDTH"))
                pending->bandwidth = number_of<std::uint64_t>(*bandwidth);
            // Height is the number after the 'x' of WIDTHxHEIGHT; a value without 'x' leaves
            // height 0.
            if (auto resolution = attribute(line, "RESOLUTION");
                resolution && resolution->find('x') != std::string_view::npos)
                pending->height = number_of<int>(resolution->substr(resolution->find('x') + 1));
        } else if (pending && is_uri_line(line)) {
            if (auto url = resolved(base, line)) {
                pending->url = url->text();
                variants.push_back(std::move(*pending));
            }
            // Reset even when the URL did not resolve, so the next URI line is not taken for this
            // variant.
            pending.reset();
        }
    }
    return variants;
}

// No tag is consulted: the first line neither empty nor starting with '#' is returned.
std::optional<std::string_view> first_variant_line(std::string_view text) {
    for (const std::string_view line : playlist_lines(text))
        if (is_uri_line(line)) return line;
    return std::nullopt;
}

int smallest_variant(const std::vector<Variant>& variants) {
    constexpr int kSmallLines = 360;
    int chosen = -1;
    // The first pass skips known heights under 360, and the second, run only when nothing was
    // chosen, takes all. With 240 lines at 200000 and 720 lines at 900000, the 720 variant wins;
    // with only 240 and 180, the lower bandwidth wins. A strict comparison keeps the earlier one
    // on ties, and an empty list gives -1.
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
    // Both TYPE=AUDIO and a URI attribute are required; an audio entry without a URI does not
    // count.
    for (const std::string_view line : playlist_lines(text))
        if (line.starts_with("#EXT-X-MEDIA:") && attribute(line, "TYPE") == "AUDIO" && attribute(line, "URI"))
            return true;
    return false;
}

MediaWindow read_media_window(std::string_view text, const http::Url& base) {
    MediaWindow window;
    // The latest #EXTINF duration waits here for the next resolved URI line, which takes it and
    // resets it to zero, so a segment without its own #EXTINF gets 0.
    std::chrono::milliseconds duration{0};
    for (const std::string_view line : playlist_lines(text)) {
        if (line.starts_with("#EXT-X-MEDIA-SEQUENCE:")) {
            window.first_sequence = number_of<std::uint64_t>(after_colon(line));
        } else if (line.starts_with("#EXT-X-TARGETDURATION:")) {
            window.target_duration = std::chrono::seconds(number_of<int>(after_colon(line)));
        } else if (line.starts_with("#EXTINF:")) {
            duration = extinf_duration(line);
        } else if (line.starts_with("#EXT-X-ENDLIST")) {
            window.ended = true;
        } else if (line.starts_with("#EXT-X-MAP")) {
            window.needs_player = true;
        } else if (line.starts_with("#EXT-X-KEY")) {
            // A key without METHOD also marks the window, since a missing attribute compares
            // unequal to "NONE".
            if (attribute(line, "METHOD") != "NONE") window.needs_player = true;
        } else if (is_uri_line(line)) {
            if (auto url = resolved(base, line)) {
                // A segment's own suffix can mark fMP4 even with no #EXT-X-MAP tag.
                if (is_fmp4_segment_url(url->text())) window.needs_player = true;
                window.segments.push_back({std::move(*url), std::exchange(duration, {})});
            }
        }
    }
    return window;
}

std::vector<http::Url> collect_segment_urls(std::string_view text, const http::Url& base) {
    std::vector<http::Url> urls;
    // The full window is parsed and only the URLs are kept.
    for (Segment& segment : read_media_window(text, base).segments) urls.push_back(std::move(segment.url));
    return urls;
}

bool is_fmp4_segment_url(std::string_view text) {
    std::string lower(text);
    // ASCII-only lowercasing: adding 32 maps 'A'..'Z' to 'a'..'z', and other bytes stay as they
    // are.
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    // ".m4s?" catches a query string after that extension, as in "seg.M4S?token=1"; only .m4s is
    // matched before a query.
    return lower.ends_with(".mp4") || lower.ends_with(".m4s") || lower.find(".m4s?") != std::string::npos;
}

}  // namespace kelvo::hls
