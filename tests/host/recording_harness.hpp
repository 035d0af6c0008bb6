#pragma once
// A running application for the recorder (see job_app.hpp), with the test HTTP server over
// ffmpeg-made HLS media.
#include "../support/hls_media.hpp"
#include "../support/run_sync.hpp"
#include "../support/test_server.hpp"
#include "job_app.hpp"
#include "recording/recording_task.hpp"
#include "shell/http.hpp"
#include "shell/runtime.hpp"

namespace kelvo::testing {

class RecordingApp : public JobApp<RecordingState> {
public:
    RecordingApp() : JobApp({"recordings", "recordingId", "recording-finished"}), server_(HlsMedia::get().root()) {
        std::filesystem::create_directories(folder());
    }

    const TestServer& server() const { return server_; }

    // A playlist of the test's own, served at /files/custom/<name>.
    std::string serve(const std::string& name, const std::string& text) const {
        HlsMedia::write(HlsMedia::get().root() / "custom" / name, text);
        return server_.url("/files/custom/" + name);
    }

    // How many requests the server has had for `path` so far.
    int requests_for(const std::string& path) const {
        shell::http::Client client;
        const std::string log = run_sync([&]() -> asio::awaitable<std::string> {
            shell::http::Request request{"GET", server_.url("/__log"), {}, "", nullptr};
            shell::http::Response response = co_await client.send(std::move(request));
            co_return co_await response.read_all();
        }());
        int count = 0;
        for (std::size_t at = log.find(path); at != std::string::npos; at = log.find(path, at + 1)) ++count;
        return count;
    }

    // The id of a recording started through the command into `file_name` of the folder.
    std::string start(const std::string& url, const std::string& file_name) {
        return JobApp::start("start_recording", url, folder() / file_name);
    }

    // Runs the task itself, under the id `id`, with a short poll pause.
    JobFlag run_task(const std::string& id, const std::string& url, const std::string& output_path,
                     std::chrono::milliseconds pause = std::chrono::milliseconds(50), JobFlag stop = nullptr) {
        if (!stop) stop = std::make_shared<std::atomic<bool>>(false);
        shell::runtime::spawn_detached(
            recording::recording_task(recording::RecordingJob{app(), id, url, output_path, stop}, pause));
        return stop;
    }
    // The same into a file of the recordings folder named after the id.
    JobFlag run_task(const std::string& id, const std::string& url) {
        return run_task(id, url, (folder() / (id + ".ts")).string());
    }

    // Waits until the job has reported `count` segments.
    void wait_for_progress(const std::string& id, std::uint32_t count) {
        const bool reached = wait_for(std::chrono::seconds(20), [&](const LogEntry& entry) {
            return entry.kind == "recording-progress" && entry.payload["recordingId"] == id &&
                   entry.payload["segmentCount"] >= count;
        });
        if (!reached) ADD_FAILURE() << "no progress " << count << " for " << id;
    }

    std::vector<shell::Json> progress_of(const std::string& id) {
        std::vector<shell::Json> payloads;
        for (const auto& entry : events_of(id, "recording-progress")) payloads.push_back(entry.payload);
        return payloads;
    }

private:
    TestServer server_;
};

}  // namespace kelvo::testing
