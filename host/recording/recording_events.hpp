#pragma once
// The two events of a recording job.
#include <cstdint>
#include <string>
#include <string_view>

#include "jobs/events.hpp"

namespace kelvo::recording {

inline constexpr jobs::JobEvents kRecordingEvents{"recording-progress", "recording-finished", "recordingId"};

struct RecordingProgressEvent {
    std::string recording_id;
    std::uint32_t segment_count = 0;
    std::uint64_t bytes_written = 0;
};

// "recording-progress": {recordingId, segmentCount, bytesWritten}.
void emit_recording_progress(shell::AppHandle& app, const RecordingProgressEvent& event);
// "recording-finished": {recordingId, status ("completed", "stopped" or "error"), error}; the error shows
// none of the secrets of the job's address `url`.
void emit_recording_finished(shell::AppHandle& app, std::string_view id, const jobs::Outcome& outcome,
                             std::string_view url);

}  // namespace kelvo::recording
