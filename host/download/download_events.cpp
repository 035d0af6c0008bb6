/*
 * Builds the payloads of download progress and finished events and sends them through the shared
 * job event helpers under the download event names.
 */
#include "download/download_events.hpp"

namespace kelvo::download {

void emit_download_progress(shell::AppHandle& app, std::string_view id, std::uint64_t bytes_written,
                            std::optional<std::uint64_t> total_bytes) {
    // A download of unknown size reports null: 4096 bytes written gives {"bytesWritten": 4096,
    // "totalBytes": null}.
    const shell::OrderedJson total = total_bytes ? shell::OrderedJson(*total_bytes) : shell::OrderedJson(nullptr);
    jobs::emit_progress(app, kDownloadEvents, id, {{"bytesWritten", bytes_written}, {"totalBytes", total}});
}

void emit_download_finished(shell::AppHandle& app, std::string_view id, const jobs::Outcome& outcome,
                            std::string_view url) {
    // The URL is passed along with the outcome so that the finished event can name what was
    // fetched.
    jobs::emit_finished(app, kDownloadEvents, id, outcome, url);
}

}  // namespace kelvo::download
