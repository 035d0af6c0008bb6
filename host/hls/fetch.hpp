#pragma once
// One playlist, fetched as text.
#include <asio.hpp>
#include <atomic>
#include <memory>
#include <string>

#include "shell/error.hpp"
#include "shell/http.hpp"

namespace kelvo::hls {

// A playlist body is never held past this size.
inline constexpr std::size_t kMaxPlaylistBytes = 16 * 1024 * 1024;

struct PlaylistText {
    std::string text;
    std::string url;  // where the text came from, after redirects: the base of its lines
};

// A playlist that did not come; what() is "Request failed: …", "Server returned status …" or
// "Failed to read response: …".
class PlaylistError : public shell::Error {
public:
    PlaylistError(std::string text, int status) : shell::Error(std::move(text)), status_(status) {}
    int status() const { return status_; }  // the server's status code, 0 when none came

private:
    int status_;
};

// GET with the job User-Agent, decoded by the declared charset. Throws PlaylistError; a raised
// stop flag ends the request at once with shell::http::HttpError of kind Aborted.
asio::awaitable<PlaylistText> fetch_playlist_text(const shell::http::Client& client, const std::string& url,
                                                  const std::shared_ptr<std::atomic<bool>>& stop);

}  // namespace kelvo::hls
