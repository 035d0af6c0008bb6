#pragma once
// A running application for the recorder: a back end that logs every reply and event in
// order, the recording registry, a local data folder of its own, and the test HTTP server
// over ffmpeg-made HLS media.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <mutex>

#include "../support/hls_media.hpp"
#include "../support/run_sync.hpp"
#include "../support/test_server.hpp"
#include "host/lib/command_table.hpp"
#include "host/lib/invoke_handler.hpp"
#include "host/lib/registries.hpp"
#include "host/recording/commands.hpp"
#include "host/recording/recording_task.hpp"
#include "shell/app.hpp"
#include "shell/http.hpp"
#include "shell/runtime.hpp"

namespace kelvo::testing {

struct LoggedMessage {
    std::string kind;      // "reply" or the event name
    shell::Json payload;
    std::string text;      // exactly as sent
};

class RecordingApp : public shell::WebviewBackend {
public:
    RecordingApp() : server_(HlsMedia::get().root()) {
        char pattern[] = "/tmp/kelvo-recording-XXXXXX";
        data_home_ = mkdtemp(pattern);
        setenv("XDG_DATA_HOME", data_home_.c_str(), 1);
        std::filesystem::create_directories(folder());
        shell::Builder builder;
        builder.manage(std::make_shared<RecordingState>());
        shell::Context context;
        context.config.identity.identifier = "com.brunmoltexar.kelvo";
        app_ = builder.build(std::move(context));
        app_->attach_backend(this);
    }
    ~RecordingApp() override {
        std::error_code ignored;
        std::filesystem::remove_all(data_home_, ignored);
    }

    const TestServer& server() const { return server_; }
    std::filesystem::path data_home() const { return data_home_; }
    std::filesystem::path folder() const { return data_home_ / "com.brunmoltexar.kelvo" / "recordings"; }
    RecordingState& registry() const { return *app_->state<RecordingState>(); }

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

    // Hands a call to the host's dispatcher and waits for its one reply.
    shell::ipc::Reply invoke(std::string command, shell::ipc::Payload args) {
        auto promise = std::make_shared<std::promise<shell::ipc::Reply>>();
        auto future = promise->get_future();
        shell::ipc::Call call{std::move(command), std::move(args), "", true, "main", nullptr, app_,
                              shell::ipc::ReplyChannel([this, promise](shell::ipc::Reply reply) {
                                  record("reply", reply.body);
                                  promise->set_value(std::move(reply));
                              })};
        EXPECT_TRUE(invoke_handler(command_table(), call)) << call.command;
        if (future.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
            ADD_FAILURE() << "no reply";
            return shell::ipc::Reply::error("no reply");
        }
        return future.get();
    }

    // The id of a recording started through the command.
    std::string start(const std::string& url, const std::string& file_name) {
        const auto reply = invoke("start_recording",
                                  shell::Json{{"args", {{"url", url}, {"outputPath", (folder() / file_name).string()}}}});
        EXPECT_TRUE(reply.ok) << reply.body;
        return shell::Json::parse(reply.body).get<std::string>();
    }

    // Runs the task itself, under the id `id`, with a short poll pause.
    JobFlag run_task(const std::string& id, const std::string& url, const std::string& output_path,
                     std::chrono::milliseconds pause = std::chrono::milliseconds(50), JobFlag stop = nullptr) {
        if (!stop) stop = std::make_shared<std::atomic<bool>>(false);
        shell::runtime::spawn_detached(
            recording::recording_task(recording::RecordingJob{app_, id, url, output_path, stop}, pause));
        return stop;
    }
    // The same into a file of the recordings folder named after the id.
    JobFlag run_task(const std::string& id, const std::string& url) {
        return run_task(id, url, (folder() / (id + ".ts")).string());
    }

    // Waits for the job's finished event.
    shell::Json finished(const std::string& id, std::chrono::seconds limit = std::chrono::seconds(20)) {
        std::unique_lock lock(mutex_);
        shell::Json found;
        const auto seen = [&] {
            for (const auto& message : log_)
                if (message.kind == "recording-finished" && message.payload["recordingId"] == id) {
                    found = message.payload;
                    return true;
                }
            return false;
        };
        if (!changed_.wait_for(lock, limit, seen)) ADD_FAILURE() << "no recording-finished for " << id;
        return found;
    }

    // Waits until the job has reported `count` segments.
    void wait_for_progress(const std::string& id, std::uint32_t count) {
        std::unique_lock lock(mutex_);
        const bool reached = changed_.wait_for(lock, std::chrono::seconds(20), [&] {
            for (const auto& message : log_)
                if (message.kind == "recording-progress" && message.payload["recordingId"] == id &&
                    message.payload["segmentCount"] >= count)
                    return true;
            return false;
        });
        if (!reached) ADD_FAILURE() << "no progress " << count << " for " << id;
    }

    // Every reply and event of the job, in the order the page would get them.
    std::vector<LoggedMessage> log_of(const std::string& id) {
        std::lock_guard lock(mutex_);
        std::vector<LoggedMessage> messages;
        for (const auto& message : log_) {
            const bool mine = message.kind == "reply" ? message.payload == id : message.payload["recordingId"] == id;
            if (mine) messages.push_back(message);
        }
        return messages;
    }

    std::vector<shell::Json> progress_of(const std::string& id) {
        std::vector<shell::Json> payloads;
        for (const auto& message : log_of(id))
            if (message.kind == "recording-progress") payloads.push_back(message.payload);
        return payloads;
    }

    // shell::WebviewBackend
    void run(shell::AppHandle&, const std::function<void()>& on_ready) override { on_ready(); }
    void emit(std::string_view event, std::string payload) override { record(std::string(event), payload); }
    std::string app_origin() const override { return "kelvo://localhost"; }

private:
    void record(std::string kind, const std::string& text) {
        std::lock_guard lock(mutex_);
        log_.push_back({std::move(kind), shell::Json::parse(text), text});
        changed_.notify_all();
    }

    TestServer server_;
    std::filesystem::path data_home_;
    std::shared_ptr<shell::AppHandle> app_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<LoggedMessage> log_;
};

}  // namespace kelvo::testing
