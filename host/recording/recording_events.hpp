#pragma once
// The two events of a recording job and their JSON payloads (members in a fixed order).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "shell/app.hpp"

namespace kelvo::recording {

struct RecordingProgressEvent {
    std::string recording_id;
    std::uint32_t segment_count = 0;
    std::uint64_t bytes_written = 0;
};

struct RecordingFinishedEvent {
    std::string recording_id;
    std::string status;                 // "completed", "stopped" or "error"
    std::optional<std::string> error;   // the message of an "error"
};

std::string recording_progress_event_to_json(const RecordingProgressEvent& event);
std::string recording_finished_event_to_json(const RecordingFinishedEvent& event);

// "recording-progress" to every window; a failed emit is dropped.
void emit_recording_progress(shell::AppHandle& app, const RecordingProgressEvent& event);
// "recording-finished" to every window; a failed emit is dropped.
void emit_recording_finished(shell::AppHandle& app, std::string_view id, std::string_view status,
                             std::optional<std::string> error);

}  // namespace kelvo::recording
