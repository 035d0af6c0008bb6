#pragma once
// The two events of a download job and their JSON payloads (members in a fixed order).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "shell/app.hpp"

namespace kelvo::download {

std::string download_progress_event_to_json(std::string_view id, std::uint64_t bytes_written,
                                            std::optional<std::uint64_t> total_bytes);
std::string download_finished_event_to_json(std::string_view id, std::string_view status,
                                            const std::optional<std::string>& error);

// "download-progress" to every window; a failed emit is dropped.
void emit_download_progress(shell::AppHandle& app, std::string_view id, std::uint64_t bytes_written,
                            std::optional<std::uint64_t> total_bytes);
// "download-finished" to every window; a failed emit is dropped.
void emit_download_finished(shell::AppHandle& app, std::string_view id, std::string_view status,
                            std::optional<std::string> error);

}  // namespace kelvo::download
