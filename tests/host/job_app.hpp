#pragma once
// A running application for one job engine's commands: a back end that logs every reply and
// event in order, the engine's registry, and a local data folder of its own.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <future>
#include <mutex>
#include <thread>

#include "app/command_table.hpp"
#include "app/invoke_handler.hpp"
#include "jobs/registries.hpp"
#include "shell/app.hpp"

namespace kelvo::testing {

using Clock = std::chrono::steady_clock;

struct LogEntry {
    std::string kind;     // "reply" or the event name
    shell::Json payload;  // the reply's value or the event's payload
    std::string text;     // the payload exactly as sent
    Clock::time_point at;
};

// What tells one engine's jobs apart: "downloads", "downloadId", "download-finished", …
struct JobNames {
    const char* folder;
    const char* id_key;
    const char* finished_event;
};

template <class Registry>
class JobApp : public shell::WebviewBackend {
public:
    explicit JobApp(JobNames names) : names_(names) {
        char pattern[] = "/tmp/kelvo-jobs-XXXXXX";
        data_home_ = mkdtemp(pattern);
        setenv("XDG_DATA_HOME", data_home_.c_str(), 1);
        shell::Builder builder;
        builder.manage(std::make_shared<Registry>());
        shell::Context context;
        context.config.identity.identifier = "com.brunmoltexar.kelvo";
        app_ = builder.build(std::move(context));
        app_->attach_backend(this);
    }
    ~JobApp() override {
        std::error_code ignored;
        std::filesystem::remove_all(data_home_, ignored);
    }

    std::filesystem::path data_home() const { return data_home_; }
    std::filesystem::path folder() const { return data_home_ / "com.brunmoltexar.kelvo" / names_.folder; }
    Registry& registry() const { return *app_->state<Registry>(); }
    const std::shared_ptr<shell::AppHandle>& app() const { return app_; }

    // Dispatches a command by its name through the program's command table and waits for
    // its one reply.
    shell::ipc::Reply invoke(std::string command, shell::ipc::Payload args) {
        auto promise = std::make_shared<std::promise<shell::ipc::Reply>>();
        auto future = promise->get_future();
        shell::ipc::Call call{std::move(command),
                              std::move(args),
                              "",
                              true,
                              "main",
                              nullptr,
                              app_,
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

    // The id a start command answered with (the test fails when the start is refused).
    std::string start(const std::string& command, const std::string& url, const std::filesystem::path& output) {
        const shell::ipc::Reply reply =
            invoke(command, shell::Json{{"args", {{"url", url}, {"outputPath", output.string()}}}});
        EXPECT_TRUE(reply.ok) << reply.body;
        return shell::Json::parse(reply.body).get<std::string>();
    }

    // Waits for the job's finished event; returns its payload.
    shell::Json finished(const std::string& id, std::chrono::seconds limit = std::chrono::seconds(20)) {
        shell::Json found;
        const bool seen = wait_for(limit, [&](const LogEntry& entry) {
            if (entry.kind != names_.finished_event || entry.payload[names_.id_key] != id) return false;
            found = entry.payload;
            return true;
        });
        if (!seen) ADD_FAILURE() << "no " << names_.finished_event << " for " << id;
        return found;
    }

    // Asks `command` ("running_recordings", …) until it answers `ids` or `limit` passes; returns
    // the last answer. A task leaves the list just after its finished event.
    shell::Json running_until(const std::string& command, const shell::Json& ids,
                              std::chrono::seconds limit = std::chrono::seconds(5)) {
        const auto until = Clock::now() + limit;
        shell::Json answer = shell::Json::parse(invoke(command, shell::Json::object()).body);
        while (answer != ids && Clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            answer = shell::Json::parse(invoke(command, shell::Json::object()).body);
        }
        return answer;
    }

    // Waits until an entry of the log matches; false when `limit` passes first.
    bool wait_for(std::chrono::seconds limit, const std::function<bool(const LogEntry&)>& matches) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, limit, [&] {
            for (const auto& entry : log_)
                if (matches(entry)) return true;
            return false;
        });
    }

    // Every reply and event so far whose payload concerns `id` (the start's reply included).
    std::vector<LogEntry> log_of(const std::string& id) {
        std::lock_guard lock(mutex_);
        std::vector<LogEntry> entries;
        for (const auto& entry : log_) {
            const bool mine = entry.kind == "reply" ? entry.payload == id : entry.payload[names_.id_key] == id;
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

    JobNames names_;
    std::filesystem::path data_home_;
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
