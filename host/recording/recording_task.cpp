#include "recording/recording_task.hpp"

#include <optional>
#include <unordered_set>

#include "hls/fetch.hpp"
#include "hls/playlist.hpp"
#include "jobs/files.hpp"
#include "jobs/outcome.hpp"
#include "jobs/output_file.hpp"
#include "jobs/user_agent.hpp"
#include "recording/recording_events.hpp"
#include "shell/error.hpp"
#include "shell/runtime.hpp"

namespace kelvo::recording {
namespace {

namespace http = shell::http;

using hls::collect_segment_urls;
using hls::fetch_playlist_text;
using hls::first_variant_line;
using hls::is_fmp4_segment_url;
using hls::PlaylistText;
using jobs::Ending;
using jobs::failed;
using jobs::Outcome;
using jobs::Status;

// Segments stream through small buffers: recordings often run many at once, and a segment is
// small anyway.
constexpr std::size_t kSegmentBufferSize = 64 * 1024;
// A segment's transfer wakes the task only at its end or failure.
constexpr std::chrono::hours kNoReports{24};

const Outcome kStopped{Status::Stopped, std::nullopt};
const Outcome kCompleted{Status::Completed, std::nullopt};

// A raised stop flag aborts the request in flight; that ends the job as stopped.
Outcome http_ending(const http::HttpError& error, std::string_view step) {
    if (error.kind() == http::ErrorKind::Aborted) return kStopped;
    return failed(step, error.what());
}

class Recorder {
public:
    Recorder(RecordingJob job, jobs::FileWriter file) : job_(std::move(job)), file_(std::move(file)) {}

    // Runs cycles until the recording ends, and says how it ended.
    asio::awaitable<Outcome> run(std::chrono::milliseconds pause) {
        for (;;) {
            if (stopped()) co_return co_await closed(kStopped);
            bool ended = false;
            if (Ending ending = co_await cycle(ended)) co_return co_await closed(*ending);
            if (ended) co_return co_await closed(kCompleted);
            co_await shell::runtime::sleep_for(pause);
        }
    }

private:
    bool stopped() const { return job_.stop->load(std::memory_order_relaxed); }

    // Whatever a failed write left unreported comes out here: a bad flush is an error.
    asio::awaitable<Outcome> closed(Outcome outcome) {
        if (outcome.status == Status::Error) co_return outcome;
        try {
            co_await jobs::flush_file(file_);
        } catch (const shell::Error& error) {
            co_return failed("Failed to write segment: ", error.what());
        }
        co_return outcome;
    }

    asio::awaitable<Ending> fetch(const std::string& url, PlaylistText& playlist) {
        try {
            playlist = co_await fetch_playlist_text(client_, url, job_.stop);
        } catch (const http::HttpError& error) {
            co_return http_ending(error, "");
        } catch (const shell::Error& error) {
            co_return failed("", error.what());
        }
        co_return std::nullopt;
    }

    // The media playlist of the source: the source itself, or its master's first variant.
    asio::awaitable<Ending> media_playlist(PlaylistText& playlist) {
        if (Ending ending = co_await fetch(job_.url, playlist)) co_return ending;
        if (playlist.text.find("#EXT-X-STREAM-INF") == std::string::npos) co_return std::nullopt;
        std::optional<http::Url> base;
        try {
            base.emplace(playlist.url);
        } catch (const http::UrlError& error) {
            co_return failed("Invalid manifest URL: ", error.what());
        }
        const std::optional<std::string_view> variant = first_variant_line(playlist.text);
        if (!variant) co_return failed("Master playlist listed no variant streams.", "");
        std::string variant_url;
        try {
            variant_url = base->join(*variant).text();
        } catch (const http::UrlError&) {
            co_return failed("Could not resolve variant stream URL.", "");
        }
        co_return co_await fetch(variant_url, playlist);
    }

    // One poll: every listed segment not written before; `ended` when the list has ended.
    asio::awaitable<Ending> cycle(bool& ended) {
        PlaylistText playlist;
        if (Ending ending = co_await media_playlist(playlist)) co_return ending;
        std::optional<http::Url> base;
        try {
            base.emplace(playlist.url);
        } catch (const http::UrlError& error) {
            co_return failed("Invalid playlist URL: ", error.what());
        }
        ended = playlist.text.find("#EXT-X-ENDLIST") != std::string::npos;
        for (const http::Url& segment : collect_segment_urls(playlist.text, *base)) {
            if (stopped()) co_return kStopped;
            std::string key = segment.text();
            if (seen_.contains(key)) continue;
            if (is_fmp4_segment_url(key))
                co_return failed("This channel uses a segment format (fMP4) recording doesn't support yet.", "");
            if (Ending ending = co_await append_segment(key)) co_return ending;
            ++segment_count_;
            seen_.insert(std::move(key));
            emit_recording_progress(*job_.app, {job_.id, segment_count_, bytes_written_});
        }
        co_return std::nullopt;
    }

    // The segment, handed by the HTTP thread to the file's writes as it arrives (no hand-over
    // to this task per piece). A segment that fails on the way (or is stopped) is cut off
    // again, so the file holds only whole segments.
    asio::awaitable<Ending> append_segment(const std::string& url) {
        http::Request request{"GET", url, {{"User-Agent", std::string(jobs::kJobUserAgent)}}, "", job_.stop};
        request.buffer_size = kSegmentBufferSize;
        std::optional<http::Response> response;
        try {
            response.emplace(co_await client_.send(std::move(request)));
        } catch (const http::HttpError& error) {
            co_return http_ending(error, "Segment request failed: ");
        }
        const int status = response->status();
        if (status < 200 || status > 299)
            co_return failed("Segment request returned status ", http::status_display(status));
        const auto declared = response->content_length();
        if (declared && *declared > kMaxSegmentBytes) co_return too_large();

        // Touched by the HTTP thread until the body's end or failure is reported.
        auto too_long = std::make_shared<bool>(false);
        response->drain_into(
            [sink = jobs::gathering_writer(file_, kSegmentBufferSize, response->resumer()), too_long,
             taken = std::uint64_t{0}](std::string_view bytes) mutable {
                taken += bytes.size();
                if (taken <= kMaxSegmentBytes) return sink(bytes);
                *too_long = true;
                return http::SinkAnswer::Failed;
            },
            kNoReports);
        std::uint64_t segment_bytes = 0;
        Ending ending;
        try {
            for (http::DrainReport report; !report.ended;) {
                report = co_await response->next_report();
                segment_bytes = report.bytes;
            }
        } catch (const http::HttpError& error) {
            ending = *too_long ? too_large() : http_ending(error, "Failed to download segment: ");
        }
        // The segment's last bytes go out now, not with the next segment's. A write that failed
        // also ends the transfer: then that failure is the reason.
        if (!ending || ending->status == Status::Error) {
            try {
                co_await jobs::flush_file(file_);
            } catch (const shell::Error& error) {
                ending = failed("Failed to write segment: ", error.what());
            }
        }
        if (!ending) {
            bytes_written_ += segment_bytes;
            co_return std::nullopt;
        }
        response.reset();
        try {
            co_await jobs::truncate_file(file_, bytes_written_);
        } catch (const shell::Error&) {
            // The recording ends with the segment's failure all the same.
        }
        co_return ending;
    }

    static Outcome too_large() {
        return failed("Failed to download segment: ",
                      "response body is larger than " + std::to_string(kMaxSegmentBytes >> 20) + " MiB");
    }

    RecordingJob job_;
    jobs::FileWriter file_;
    const http::Client client_;
    std::unordered_set<std::string> seen_;
    std::uint32_t segment_count_ = 0;
    std::uint64_t bytes_written_ = 0;
};

asio::awaitable<Outcome> record(RecordingJob job, std::chrono::milliseconds pause) {
    jobs::Step<jobs::OutputFile> file = co_await jobs::create_output_file(*job.app, job.output_path, "recordings");
    if (const Outcome* ending = std::get_if<Outcome>(&file)) co_return *ending;
    Recorder recorder(std::move(job), std::move(std::get<jobs::OutputFile>(file).writer));
    co_return co_await recorder.run(pause);
}

}  // namespace

asio::awaitable<void> recording_task(RecordingJob job, std::chrono::milliseconds pause) {
    Outcome outcome;
    try {
        outcome = co_await record(job, pause);
    } catch (const std::exception& error) {
        outcome = failed("", error.what());
    }
    emit_recording_finished(*job.app, job.id, outcome, job.url);
}

}  // namespace kelvo::recording
