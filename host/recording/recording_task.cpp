#include "host/recording/recording_task.hpp"

#include <optional>
#include <unordered_set>

#include "host/lib/jobs_files.hpp"
#include "host/lib/jobs_folder.hpp"
#include "host/lib/jobs_outcome.hpp"
#include "host/recording/playlist.hpp"
#include "host/recording/recording_events.hpp"
#include "shell/error.hpp"
#include "shell/runtime.hpp"

namespace kelvo::recording {
namespace {

namespace http = shell::http;

// How a recording ends; thrown from deep inside a cycle, caught once by the task.
using jobs::failed;
using jobs::Outcome;

const Outcome kStopped{"stopped", std::nullopt};
const Outcome kCompleted{"completed", std::nullopt};

class Recorder {
public:
    Recorder(RecordingJob job, jobs::FileWriter file) : job_(std::move(job)), file_(std::move(file)) {}

    // Runs cycles until the recording ends, and says how it ended.
    asio::awaitable<Outcome> run(std::chrono::milliseconds pause) {
        Outcome outcome = kCompleted;
        try {
            for (;;) {
                stop_point();
                if (co_await cycle()) break;
                co_await shell::runtime::sleep_for(pause);
            }
        } catch (const Outcome& ending) {
            outcome = ending;
        }
        if (outcome.status == "error") co_return outcome;
        co_return co_await closed(outcome);
    }

private:
    void stop_point() const {
        if (job_.stop->load(std::memory_order_relaxed)) throw kStopped;
    }

    // A raised stop flag aborts the request in flight; that ends the job as stopped.
    static Outcome outcome_of(const http::HttpError& error, std::string_view step) {
        if (error.kind() == http::ErrorKind::Aborted) return kStopped;
        return failed(step, error.what());
    }

    [[noreturn]] static void rethrow_http(const http::HttpError& error, std::string_view step) {
        throw outcome_of(error, step);
    }

    // Whatever a failed write left unreported comes out here: a bad flush is an error.
    asio::awaitable<Outcome> closed(const Outcome& outcome) {
        try {
            co_await jobs::flush_file(file_);
        } catch (const shell::Error& error) {
            co_return failed("Failed to write segment: ", error.what());
        }
        co_return outcome;
    }

    asio::awaitable<PlaylistText> fetch(const std::string& url) {
        try {
            co_return co_await fetch_playlist_text(client_, url, job_.stop);
        } catch (const http::HttpError& error) {
            rethrow_http(error, "");
        } catch (const shell::Error& error) {
            throw failed("", error.what());
        }
    }

    // The media playlist of the source: the source itself, or its master's first variant.
    asio::awaitable<PlaylistText> media_playlist() {
        PlaylistText source = co_await fetch(job_.url);
        if (source.text.find("#EXT-X-STREAM-INF") == std::string::npos) co_return source;
        std::optional<http::Url> base;
        try {
            base.emplace(source.url);
        } catch (const http::UrlError& error) {
            throw failed("Invalid manifest URL: ", error.what());
        }
        const std::optional<std::string_view> variant = first_variant_line(source.text);
        if (!variant) throw failed("Master playlist listed no variant streams.", "");
        std::string variant_url;
        try {
            variant_url = base->join(*variant).text();
        } catch (const http::UrlError&) {
            throw failed("Could not resolve variant stream URL.", "");
        }
        co_return co_await fetch(variant_url);
    }

    // One poll: every listed segment not written before; true when the list has ended.
    asio::awaitable<bool> cycle() {
        const PlaylistText playlist = co_await media_playlist();
        std::optional<http::Url> base;
        try {
            base.emplace(playlist.url);
        } catch (const http::UrlError& error) {
            throw failed("Invalid playlist URL: ", error.what());
        }
        const bool ended = playlist.text.find("#EXT-X-ENDLIST") != std::string::npos;
        for (const http::Url& segment : collect_segment_urls(playlist.text, *base)) {
            stop_point();
            std::string key = segment.text();
            if (seen_.contains(key)) continue;
            if (is_fmp4_segment_url(key))
                throw failed("This channel uses a segment format (fMP4) recording doesn't support yet.", "");
            co_await append_segment(key);
            ++segment_count_;
            seen_.insert(std::move(key));
            emit_recording_progress(*job_.app, {job_.id, segment_count_, bytes_written_});
        }
        co_return ended;
    }

    // The segment, written to the file piece by piece as it arrives. A segment that fails on
    // the way (or is stopped) is cut off again, so the file holds only whole segments.
    asio::awaitable<void> append_segment(const std::string& url) {
        http::Request request{"GET", url, {{"User-Agent", std::string(http::kJobUserAgent)}}, "", job_.stop};
        std::optional<http::Response> response;
        try {
            response.emplace(co_await client_.send(std::move(request)));
        } catch (const http::HttpError& error) {
            rethrow_http(error, "Segment request failed: ");
        }
        const int status = response->status();
        if (status < 200 || status > 299)
            throw failed("Segment request returned status ", http::status_display(status));
        const auto declared = response->content_length();
        if (declared && *declared > kMaxSegmentBytes) throw too_large();

        std::uint64_t segment_bytes = 0;
        std::optional<Outcome> failure;
        try {
            while (co_await response->read_chunk_into(chunk_)) {
                segment_bytes += chunk_.size();
                if (segment_bytes > kMaxSegmentBytes) throw too_large();
                co_await jobs::write_all_to_file(file_, std::move(chunk_));
                chunk_ = jobs::reusable_buffer(file_);
            }
        } catch (const http::HttpError& error) {
            failure = outcome_of(error, "Failed to download segment: ");
        } catch (const shell::Error& error) {
            failure = failed("Failed to write segment: ", error.what());
        } catch (const Outcome& outcome) {
            failure = outcome;
        }
        if (failure) {
            response.reset();   // the transfer ends now, not after the cut
            try {
                co_await jobs::truncate_file(file_, bytes_written_);
            } catch (const shell::Error&) {
                // The recording ends with the segment's failure all the same.
            }
            throw *failure;
        }
        bytes_written_ += segment_bytes;
    }

    static Outcome too_large() {
        return failed("Failed to download segment: ", "response body is larger than " +
                                                          std::to_string(kMaxSegmentBytes >> 20) + " MiB");
    }

    RecordingJob job_;
    jobs::FileWriter file_;
    const http::Client client_;
    std::unordered_set<std::string> seen_;
    std::string chunk_;   // the piece of a segment being read; its buffer is reused
    std::uint32_t segment_count_ = 0;
    std::uint64_t bytes_written_ = 0;
};

// The output file, only directly inside the recordings folder.
asio::awaitable<jobs::FileWriter> create_output_file(const RecordingJob& job) {
    std::filesystem::path path;
    try {
        path = jobs::file_directly_inside(job.output_path, jobs::job_folder(*job.app, "recordings"), "recordings");
    } catch (const shell::Error& error) {
        throw failed("Could not create output file: ", error.what());
    }
    try {
        co_return co_await jobs::create_file(std::move(path));
    } catch (const shell::Error& error) {
        throw failed("Could not create output file: ", error.what());
    }
}

asio::awaitable<Outcome> record(RecordingJob job, std::chrono::milliseconds pause) {
    std::optional<jobs::FileWriter> file;
    try {
        file.emplace(co_await create_output_file(job));
    } catch (const Outcome& outcome) {
        co_return outcome;
    }
    Recorder recorder(std::move(job), std::move(*file));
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
    emit_recording_finished(*job.app, job.id, outcome.status, std::move(outcome.error));
}

}  // namespace kelvo::recording
