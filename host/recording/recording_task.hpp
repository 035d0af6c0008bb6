#pragma once
// The background task of one recording: polls a live HLS playlist and appends every segment
// it has not written yet to one file, until stopped, the list ends, or a step fails.
#include <asio.hpp>
#include <chrono>
#include <memory>
#include <string>

#include "jobs/registries.hpp"
#include "shell/app.hpp"

namespace kelvo::recording {

// The pause after a cycle's last segment before the playlist is fetched again.
inline constexpr std::chrono::milliseconds kPollPause{4000};
// A segment longer than this ends the recording with an error.
inline constexpr std::size_t kMaxSegmentBytes = 512 * 1024 * 1024;

struct RecordingJob {
    std::shared_ptr<shell::AppHandle> app;
    std::string id;
    std::string url;          // the source playlist, as the page sent it
    std::string output_path;  // as the page sent it
    JobFlag stop;
};

// Ends with exactly one "recording-finished" event. `pause` is the poll pause (tests shorten it).
asio::awaitable<void> recording_task(RecordingJob job, std::chrono::milliseconds pause = kPollPause);

}  // namespace kelvo::recording
