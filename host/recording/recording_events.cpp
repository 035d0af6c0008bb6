#include "host/recording/recording_events.hpp"

#include "shell/json.hpp"

namespace kelvo::recording {

std::string recording_progress_event_to_json(const RecordingProgressEvent& event) {
    shell::OrderedJson payload;
    payload["recordingId"] = event.recording_id;
    payload["segmentCount"] = event.segment_count;
    payload["bytesWritten"] = event.bytes_written;
    return shell::dump_json(payload);
}

std::string recording_finished_event_to_json(const RecordingFinishedEvent& event) {
    shell::OrderedJson payload;
    payload["recordingId"] = event.recording_id;
    payload["status"] = event.status;
    payload["error"] = event.error ? shell::OrderedJson(*event.error) : shell::OrderedJson(nullptr);
    return shell::dump_json(payload);
}

void emit_recording_progress(shell::AppHandle& app, const RecordingProgressEvent& event) {
    app.emit_all("recording-progress", recording_progress_event_to_json(event));
}

void emit_recording_finished(shell::AppHandle& app, std::string_view id, std::string_view status,
                             std::optional<std::string> error) {
    const RecordingFinishedEvent event{std::string(id), std::string(status), std::move(error)};
    app.emit_all("recording-finished", recording_finished_event_to_json(event));
}

}  // namespace kelvo::recording
