#pragma once
// A running application for the download commands: a back end that records every reply and
// event in one ordered log, the download registry, and a local data folder of its own.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <mutex>

#include "host/lib/command_table.hpp"
#include "host/lib/invoke_handler.hpp"
#include "host/lib/registries.hpp"
#include "shell/app.hpp"

namespace kelvo::testing {

using Clock = std::chrono::steady_clock;

struct LogEntry {
    std::string kind;        // "reply" or the event name
    shell::Json payload;     // the reply's value or the event's payload
    std::string text;        // the payload exactly as sent
    Clock::time_point at;
};

class DownloadApp : public shell::WebviewBackend {
public:
    DownloadApp() {
        char pattern[] = "/tmp/kelvo-download-XXXXXX";
        root_ = mkdtemp(pattern);
        setenv("XDG_DATA_HOME", root_.c_str(), 1);
        shell::Builder builder;
        builder.manage(std::make_shared<DownloadState>());
        shell::Context context;
        context.config.identity.identifier = "com.brunmoltexar.kelvo";
        app_ = builder.build(std::move(context));
        app_->attach_backend(this);
    }
    ~DownloadApp() override {
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }

    std::filesystem::path folder() const { return root_ / "com.brunmoltexar.kelvo" / "downloads"; }
    std::filesystem::path root() const { return root_; }
    DownloadState& registry() const { return *app_->state<DownloadState>(); }

    // Dispatches a command by its name through the program's command table and waits for
    // its one reply.
    shell::ipc::Reply invoke(std::string command, shell::ipc::Payload args) {
        auto promise = std::make_shared<std::promise<shell::ipc::Reply>>();
        auto future = promise->get_future();
        shell::ipc::Call call{std::move(command), std::move(args), "", true, "main", nullptr, app_,
                              shell::ipc::ReplyChannel([this, promise](shell::ipc::Reply reply) {
                                  record("reply", reply.body);
                                  promise->set_value(std::move(reply));
                              })};
        if (!invoke_handler(command_table(), call)) {
            ADD_FAILURE() << "not in the command table: " << call.command;
            return shell::ipc::Reply::error("not handled");
        }
        if (future.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
            ADD_FAILURE() << "no reply";
            return shell::ipc::Reply::error("no reply");
        }
        return future.get();
    }

    // The id of a started download (the test fails when the start is refused).
    std::string start(const std::string& url, const std::filesystem::path& output) {
        const auto reply = invoke("start_download",
                                  shell::Json{{"args", {{"url", url}, {"outputPath", output.string()}}}});
        EXPECT_TRUE(reply.ok) << reply.body;
        return shell::Json::parse(reply.body).get<std::string>();
    }

    // Waits for the job's finished event; returns its payload.
    shell::Json finished(const std::string& id, std::chrono::seconds limit = std::chrono::seconds(20)) {
        std::unique_lock lock(mutex_);
        const auto found = [&]() -> const LogEntry* {
            for (const auto& entry : log_)
                if (entry.kind == "download-finished" && entry.payload["downloadId"] == id) return &entry;
            return nullptr;
        };
        if (!changed_.wait_for(lock, limit, [&] { return found() != nullptr; })) {
            ADD_FAILURE() << "no download-finished for " << id;
            return nullptr;
        }
        return found()->payload;
    }

    // Every reply and event so far whose payload concerns `id` (the start's reply included).
    std::vector<LogEntry> log_of(const std::string& id) {
        std::lock_guard lock(mutex_);
        std::vector<LogEntry> entries;
        for (const auto& entry : log_) {
            const bool mine = entry.kind == "reply" ? entry.payload == id : entry.payload["downloadId"] == id;
            if (mine) entries.push_back(entry);
        }
        return entries;
    }

    std::vector<LogEntry> events_of(const std::string& id, const std::string& name) {
        std::vector<LogEntry> entries;
        for (auto& entry : log_of(id))
            if (entry.kind == name) entries.push_back(std::move(entry));
        return entries;
    }

    // shell::WebviewBackend
    void run(shell::AppHandle&, const std::function<void()>& on_ready) override { on_ready(); }
    void emit(std::string_view event, std::string payload) override { record(std::string(event), payload); }
    std::string app_origin() const override { return "kelvo://localhost"; }

private:
    void record(std::string kind, const std::string& text) {
        std::lock_guard lock(mutex_);
        log_.push_back({std::move(kind), shell::Json::parse(text), text, Clock::now()});
        changed_.notify_all();
    }

    std::filesystem::path root_;
    std::shared_ptr<shell::AppHandle> app_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<LogEntry> log_;
};

// The text a rejected reply carries.
inline std::string rejection(const shell::ipc::Reply& reply) {
    EXPECT_FALSE(reply.ok) << reply.body;
    return shell::Json::parse(reply.body).get<std::string>();
}

}  // namespace kelvo::testing
