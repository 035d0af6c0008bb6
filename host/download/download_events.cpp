#include "host/download/download_events.hpp"

#include "shell/json.hpp"

namespace kelvo::download {
namespace {

shell::OrderedJson optional_json(const auto& value) {
    return value ? shell::OrderedJson(*value) : shell::OrderedJson(nullptr);
}

}  // namespace

std::string download_progress_event_to_json(std::string_view id, std::uint64_t bytes_written,
                                            std::optional<std::uint64_t> total_bytes) {
    shell::OrderedJson payload;
    payload["downloadId"] = id;
    payload["bytesWritten"] = bytes_written;
    payload["totalBytes"] = optional_json(total_bytes);
    return shell::dump_json(payload);
}

std::string download_finished_event_to_json(std::string_view id, std::string_view status,
                                            const std::optional<std::string>& error) {
    shell::OrderedJson payload;
    payload["downloadId"] = id;
    payload["status"] = status;
    payload["error"] = optional_json(error);
    return shell::dump_json(payload);
}

void emit_download_progress(shell::AppHandle& app, std::string_view id, std::uint64_t bytes_written,
                            std::optional<std::uint64_t> total_bytes) {
    app.emit_all("download-progress", download_progress_event_to_json(id, bytes_written, total_bytes));
}

void emit_download_finished(shell::AppHandle& app, std::string_view id, std::string_view status,
                            std::optional<std::string> error) {
    app.emit_all("download-finished", download_finished_event_to_json(id, status, error));
}

}  // namespace kelvo::download
