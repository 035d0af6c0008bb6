/*
 * Sends a recording's two events through the shared job emitters under kRecordingEvents' names.
 * Progress carries the segment count and bytes written as segmentCount and bytesWritten.
 */
#include "recording/recording_events.hpp"

namespace kelvo::recording {

void emit_recording_progress(shell::AppHandle& app, const RecordingProgressEvent& event) {
    jobs::emit_progress(app, kRecordingEvents, event.recording_id,
                        {{"segmentCount", event.segment_count}, {"bytesWritten", event.bytes_written}});
}

void emit_recording_finished(shell::AppHandle& app, std::string_view id, const jobs::Outcome& outcome,
                             std::string_view url) {
    jobs::emit_finished(app, kRecordingEvents, id, outcome, url);
}

}  // namespace kelvo::recording
