#pragma once
// The two events of a download job.
#include <cstdint>
#include <optional>
#include <string_view>

#include "jobs/events.hpp"

namespace kelvo::download {

inline constexpr jobs::JobEvents kDownloadEvents{"download-progress", "download-finished", "downloadId"};

// "download-progress": {downloadId, bytesWritten, totalBytes (null when unknown)}.
void emit_download_progress(shell::AppHandle& app, std::string_view id, std::uint64_t bytes_written,
                            std::optional<std::uint64_t> total_bytes);
// "download-finished": {downloadId, status ("completed", "cancelled" or "error"), error}; the error shows
// none of the secrets of the job's address `url`.
void emit_download_finished(shell::AppHandle& app, std::string_view id, const jobs::Outcome& outcome,
                            std::string_view url);

}  // namespace kelvo::download
