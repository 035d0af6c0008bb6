// The "window" plug-in and the built-ins this platform does not serve, against a back end
// whose window records what it was asked to do.
#include <gtest/gtest.h>

#include "shell/app.hpp"

using shell::Json;

namespace {

// The origin reported by the back end, which is also the origin each dispatched call in `call`
// claims to come from.
constexpr const char* kOrigin = "kelvo://localhost";

// Records every request in order. Only toggle_maximize changes what info() then reports, by
// flipping `maximized`.
struct FakeWindow : shell::Window {
    void minimize() override { actions.push_back("minimize"); }
    void toggle_maximize() override {
        actions.push_back("toggle_maximize");
        info_.maximized = !info_.maximized;
    }
    void close() override { actions.push_back("close"); }
    void start_dragging() override { actions.push_back("start_dragging"); }
    void present() override { actions.push_back("present"); }
    shell::WindowInfo info() const override { return info_; }

    std::vector<std::string> actions;
    shell::WindowInfo info_;
};

// Only a window labelled "main" exists; any other label gets nullptr. Posted tasks are stored, not
// run, until `call` runs them.
struct WindowBackend : shell::WebviewBackend {
    // Starts the app at once, with no event loop.
    void run(shell::AppHandle&, const std::function<void()>& on_ready) override { on_ready(); }
    void emit(std::string_view, std::string) override {}
    std::string app_origin() const override { return kOrigin; }
    void post(std::function<void()> task) override { posted.push_back(std::move(task)); }
    shell::Window* window(std::string_view label) override { return label == "main" ? &main : nullptr; }
    std::vector<std::string> window_labels() const override { return {"main"}; }

    FakeWindow main;
    std::vector<std::function<void()>> posted;
};

struct WindowPlugin : ::testing::Test {
    WindowBackend backend;
    std::shared_ptr<shell::AppHandle> app;

    void SetUp() override {
        // Allows these commands for the window "main". set_title is left out, so it is refused by
        // the ACL. menu|new is allowed, so its refusal has to come from the platform check and not
        // from the ACL.
        std::vector<shell::acl::Entry> entries;
        for (const char* command : {"minimize", "toggle_maximize", "internal_toggle_maximize", "close",
                                    "start_dragging", "title", "is_maximized", "inner_size", "get_all_windows",
                                    "monitor_from_point", "activity_name", "scene_identifier"})
            entries.push_back({std::string("plugin:window|") + command, "main", -1});
        entries.push_back({"plugin:menu|new", "main", -1});
        shell::Context context;
        context.permissions = shell::acl::PermissionSet(std::move(entries), {});
        app = shell::Builder().build(std::move(context));
        app->attach_backend(&backend);
        backend.main.info_.title = "Kelvo";
        backend.main.info_.resizable = true;
        backend.main.info_.inner_size = {1280, 800};
        // One monitor, named "screen", covering x 0 to 1920 and y 0 to 1080.
        backend.main.info_.monitors = {{"screen", {0, 0}, {1920, 1080}, {0, 0}, {1920, 1040}, 1.0}};
    }

    // The reply, once the UI thread has run what the call queued there.
    shell::ipc::Reply call(const std::string& command, Json args = Json::object()) {
        std::optional<shell::ipc::Reply> reply;
        // The reply channel stores whatever reply is sent into the local optional, which outlives
        // the dispatch and the posted tasks below.
        app->dispatch({command, std::move(args), kOrigin, true, "main", nullptr, nullptr,
                       shell::ipc::ReplyChannel([&](shell::ipc::Reply r) { reply = std::move(r); })});
        // The queue is swapped out for an empty one before its tasks run. Anything a task posts
        // meanwhile lands in the fresh queue and is not run by this call.
        for (auto& task : std::exchange(backend.posted, {})) task();
        EXPECT_TRUE(reply.has_value()) << command;
        // If no reply came, the expectation above has already failed. An error reply is returned
        // so callers still get a Reply to inspect.
        return reply.value_or(shell::ipc::Reply::error("no reply"));
    }
    Json value(const std::string& command, Json args = Json::object()) {
        // Parses the body whether the call succeeded or failed, since both carry JSON.
        return Json::parse(call(command, std::move(args)).body);
    }
};

TEST_F(WindowPlugin, DrivesTheWindowOnTheUiThread) {
    // internal_toggle_maximize reaches toggle_maximize on a resizable window, so the expected list
    // has toggle_maximize twice.
    for (const char* command : {"minimize", "toggle_maximize", "internal_toggle_maximize", "start_dragging", "close"})
        EXPECT_TRUE(call(std::string("plugin:window|") + command).ok) << command;
    EXPECT_EQ(backend.main.actions,
              (std::vector<std::string>{"minimize", "toggle_maximize", "toggle_maximize", "start_dragging", "close"}));
    // A window that cannot be resized ignores the drag region's double press.
    backend.main.info_.resizable = false;
    // With resizable false, no action may be recorded, so the count stays at 5.
    call("plugin:window|internal_toggle_maximize");
    EXPECT_EQ(backend.main.actions.size(), 5u);
}

TEST_F(WindowPlugin, AnswersWhatTheWindowReports) {
    EXPECT_EQ(value("plugin:window|title"), "Kelvo");
    EXPECT_EQ(value("plugin:window|is_maximized"), false);
    EXPECT_EQ(value("plugin:window|inner_size"), (Json{{"width", 1280}, {"height", 800}}));
    EXPECT_EQ(value("plugin:window|get_all_windows"), Json::array({"main"}));
    // y = 1079.5 is still inside the 0 to 1080 range. x = 1920 is just past the right edge, so
    // that point has no monitor and the answer is null.
    EXPECT_EQ(value("plugin:window|monitor_from_point", {{"x", 10}, {"y", 1079.5}}).at("name"), "screen");
    EXPECT_EQ(value("plugin:window|monitor_from_point", {{"x", 1920}, {"y", 0}}), nullptr);
}

TEST_F(WindowPlugin, RefusesWhatItCannotServeWithAClearError) {
    // Expects a failed reply and returns its body, which is a JSON string.
    auto text = [&](const std::string& command, Json args = Json::object()) {
        auto reply = call(command, std::move(args));
        EXPECT_FALSE(reply.ok) << command;
        return Json::parse(reply.body).get<std::string>();
    };
    EXPECT_EQ(text("plugin:window|activity_name"),
              "Command plugin:window|activity_name is not supported on this platform");
    EXPECT_EQ(text("plugin:window|scene_identifier"),
              "Command plugin:window|scene_identifier is not supported on this platform");
    EXPECT_EQ(text("plugin:menu|new"), "Command plugin:menu|new is not supported on this platform");
    // Only "main" exists, so the label "other" makes the command fail before the window is
    // reached.
    EXPECT_EQ(text("plugin:window|title", {{"label", "other"}}), "window not found: other");
    // A string given for the f64 `x` is refused, naming the argument and the command.
    EXPECT_EQ(
        text("plugin:window|monitor_from_point", {{"x", "1"}, {"y", 2}}),
        "invalid args `x` for command `plugin:window|monitor_from_point`: invalid type: string \"1\", expected f64");
    EXPECT_EQ(text("plugin:window|set_title", {{"title", "x"}}), "Command plugin:window|set_title not allowed by ACL");
    // None of the refused calls reached the window.
    EXPECT_TRUE(backend.main.actions.empty());
}

}  // namespace
