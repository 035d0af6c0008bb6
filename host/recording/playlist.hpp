#pragma once
// Reading HLS playlists: one fetch as text, the segment URLs of a media playlist, and the
// test for fragmented-MP4 segments (which the recorder does not record).
#include <asio.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "jobs/registries.hpp"
#include "shell/http.hpp"
#include "shell/http_url.hpp"

namespace kelvo::recording {

// A playlist body is never held past this size.
inline constexpr std::size_t kMaxPlaylistBytes = 16 * 1024 * 1024;

struct PlaylistText {
    std::string text;
    std::string url;  // where the text came from, after redirects: the base of its lines
};

// GET with the job User-Agent, decoded by the declared charset. Throws shell::Error with
// "Request failed: …", "Server returned status …" or "Failed to read response: …"; a raised
// stop flag ends the request at once with shell::http::HttpError of kind Aborted.
asio::awaitable<PlaylistText> fetch_playlist_text(const shell::http::Client& client, const std::string& url,
                                                  const JobFlag& stop);

// The absolute URLs of the segment lines, in order, repeats kept; unresolvable lines left out.
std::vector<shell::http::Url> collect_segment_urls(std::string_view text, const shell::http::Url& base);

bool is_fmp4_segment_url(std::string_view text);

// A master playlist's variant: its first line that is neither empty nor a tag; the stream
// tags' attributes are not read.
std::optional<std::string_view> first_variant_line(std::string_view text);

// The playlist's lines trimmed of white space; LF ends a line, CR LF too.
std::vector<std::string_view> playlist_lines(std::string_view text);

}  // namespace kelvo::recording
