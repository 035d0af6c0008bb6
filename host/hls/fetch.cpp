#include "hls/fetch.hpp"

#include "jobs/user_agent.hpp"
#include "shell/http_text.hpp"
#include "shell/http_url.hpp"

namespace kelvo::hls {

namespace http = shell::http;

namespace {
// A playlist is a few kilobytes read whole: a transfer buffer sized for media would cost every
// recording and relayed channel its size again while its list is fetched.
constexpr std::size_t kPlaylistBufferSize = 16 * 1024;
}  // namespace

asio::awaitable<PlaylistText> fetch_playlist_text(const http::Client& client, const std::string& url,
                                                  const std::shared_ptr<std::atomic<bool>>& stop) {
    http::Request request{"GET", url, {{"User-Agent", std::string(jobs::kJobUserAgent)}}, "", stop};
    request.buffer_size = kPlaylistBufferSize;
    std::optional<http::Response> response;
    try {
        response.emplace(co_await client.send(std::move(request)));
    } catch (const http::HttpError& error) {
        if (error.kind() == http::ErrorKind::Aborted) throw;
        throw PlaylistError(std::string("Request failed: ") + error.what(), 0);
    }
    const int status = response->status();
    if (status < 200 || status > 299)
        throw PlaylistError("Server returned status " + http::status_display(status), status);
    std::string body;
    try {
        body = co_await response->read_all(kMaxPlaylistBytes);
    } catch (const http::HttpError& error) {
        if (error.kind() == http::ErrorKind::Aborted) throw;
        throw PlaylistError(std::string("Failed to read response: ") + error.what(), 0);
    }
    // Without a redirect the URL asked for stays the base: it keeps its user name and password.
    std::string base = response->url();
    try {
        if (http::Url(url).display() == base) base = url;
    } catch (const http::UrlError&) {}
    co_return PlaylistText{http::decode_body_text(response->header("Content-Type"), body), std::move(base)};
}

}  // namespace kelvo::hls
