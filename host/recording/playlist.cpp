/*
 * Turns one HLS playlist fetch into text and reads its lines. fetch_playlist_text downloads a
 * playlist under a byte limit and a stop flag, and returns the decoded text with the URL its
 * relative lines resolve against. playlist_lines splits that text into trimmed lines, which
 * collect_segment_urls and first_variant_line then filter. Lines starting with '#' count as tags,
 * and empty lines are skipped.
 */
#include "recording/playlist.hpp"

#include "jobs/user_agent.hpp"
#include "shell/http_text.hpp"

namespace kelvo::recording {
namespace {

namespace http = shell::http;

// Length of the Unicode White_Space character that `text` begins (or, with `at_end`,
// ends) with; 0 if none.
std::size_t white_space_length(std::string_view text, bool at_end) {
    // Each multi-byte sequence is compared as a whole byte string at the edge, so only complete
    // sequences are ever stripped.
    static constexpr std::string_view kMultiByte[] = {
        "\xC2\x85",     "\xC2\xA0",     "\xE1\x9A\x80", "\xE2\x80\x80", "\xE2\x80\x81", "\xE2\x80\x82", "\xE2\x80\x83",
        "\xE2\x80\x84", "\xE2\x80\x85", "\xE2\x80\x86", "\xE2\x80\x87", "\xE2\x80\x88", "\xE2\x80\x89", "\xE2\x80\x8A",
        "\xE2\x80\xA8", "\xE2\x80\xA9", "\xE2\x80\xAF", "\xE2\x81\x9F", "\xE3\x80\x80"};
    if (text.empty()) return 0;
    const char edge = at_end ? text.back() : text.front();
    // The single-byte cases are space and the control range from tab through carriage return,
    // which includes CR, so a CR LF line loses its CR in trim.
    if (edge == ' ' || (edge >= '\t' && edge <= '\r')) return 1;
    for (const auto space : kMultiByte)
        if (at_end ? text.ends_with(space) : text.starts_with(space)) return space.size();
    return 0;
}

// Strips repeatedly from each end, because an edge may hold several mixed white-space characters;
// text that is all white space becomes empty.
std::string_view trim(std::string_view text) {
    while (const std::size_t n = white_space_length(text, false)) text.remove_prefix(n);
    while (const std::size_t n = white_space_length(text, true)) text.remove_suffix(n);
    return text;
}

}  // namespace

std::vector<std::string_view> playlist_lines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        // For a last line without LF, find gives npos and substr takes the rest. For example,
        // "a\nb" gives {"a", "b"}, but "a\n" gives only {"a"}, because the loop stops once the
        // text is empty.
        const std::size_t end = text.find('\n');
        lines.push_back(trim(text.substr(0, end)));
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

asio::awaitable<PlaylistText> fetch_playlist_text(const http::Client& client, const std::string& url,
                                                  const JobFlag& stop) {
    http::Request request{"GET", url, {{"User-Agent", std::string(jobs::kJobUserAgent)}}, "", stop};
    std::optional<http::Response> response;
    try {
        response.emplace(co_await client.send(std::move(request)));
    } catch (const http::HttpError& error) {
        // An abort from the stop flag is rethrown unchanged so callers can tell a stop from a
        // failure; every other transport error becomes a prefixed shell::Error.
        if (error.kind() == http::ErrorKind::Aborted) throw;
        throw shell::Error(std::string("Request failed: ") + error.what());
    }
    const int status = response->status();
    // Only 2xx statuses go on to read the body.
    if (status < 200 || status > 299) throw shell::Error("Server returned status " + http::status_display(status));
    std::string body;
    try {
        // The body read is bounded by kMaxPlaylistBytes.
        body = co_await response->read_all(kMaxPlaylistBytes);
    } catch (const http::HttpError& error) {
        if (error.kind() == http::ErrorKind::Aborted) throw;
        throw shell::Error(std::string("Failed to read response: ") + error.what());
    }
    // Without a redirect the URL asked for stays the base: it keeps its user name and password.
    std::string base = response->url();
    try {
        // The requested text replaces the response URL only when its display form equals that URL
        // exactly; a request URL that fails to parse leaves the response URL as the base.
        if (http::Url(url).display() == base) base = url;
    } catch (const http::UrlError&) {}
    // The body is decoded using the response's Content-Type header.
    co_return PlaylistText{http::decode_body_text(response->header("Content-Type"), body), std::move(base)};
}

std::vector<http::Url> collect_segment_urls(std::string_view text, const http::Url& base) {
    std::vector<http::Url> urls;
    for (const std::string_view line : playlist_lines(text)) {
        // Tags and blank lines are skipped; every other line is joined to the base, so relative
        // names resolve against the playlist's own URL.
        if (line.empty() || line.front() == '#') continue;
        try {
            urls.push_back(base.join(line));
        } catch (const http::UrlError&) {
            // A line that does not resolve is no segment.
        }
    }
    return urls;
}

std::optional<std::string_view> first_variant_line(std::string_view text) {
    // Uses the same line filter as collect_segment_urls but stops at the first hit; a list of only
    // tags and blanks gives nullopt.
    for (const std::string_view line : playlist_lines(text))
        if (!line.empty() && line.front() != '#') return line;
    return std::nullopt;
}

bool is_fmp4_segment_url(std::string_view text) {
    std::string lower(text);
    // Lowering is ASCII-only. For example, "SEG.M4S?x=1" matches through the ".m4s?" search, while
    // "seg.mp4?x=1" does not, because .mp4 only counts at the very end.
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return lower.ends_with(".mp4") || lower.ends_with(".m4s") || lower.find(".m4s?") != std::string::npos;
}

}  // namespace kelvo::recording
