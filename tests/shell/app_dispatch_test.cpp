/*
 * Drives the shell's app core through a Builder holding an echo plug-in and an invoke handler for
 * "own_command". The Context's PermissionSet decides what reaches them, and the AppHandle
 * dispatches each Call and answers through the ReplyChannel it carries. Refusals come in two
 * texts: "not allowed by ACL" for the wrong origin, a non-top frame or a key with no entry, and
 * "not found" when the rules pass but no handler takes the command. Further tests cover plug-in
 * replacement by name, reserved plug-in names, one state value per type and a second reply on one
 * channel ending the process.
 */
#include <gtest/gtest.h>

#include <atomic>

#include "shell/app.hpp"
#include "shell/error.hpp"

using shell::Json;

namespace {

constexpr const char* kOrigin = "kelvo://localhost";

// Records every emitted event as a name and payload pair. run() calls on_ready at once.
struct FakeBackend : shell::WebviewBackend {
    void run(shell::AppHandle&, const std::function<void()>& on_ready) override { on_ready(); }
    void emit(std::string_view event, std::string payload) override { events.emplace_back(event, payload); }
    std::string app_origin() const override { return kOrigin; }
    std::vector<std::pair<std::string, std::string>> events;
};

class EchoPlugin : public shell::Plugin {
public:
    explicit EchoPlugin(std::string name, int tag = 0) : name_(std::move(name)), tag_(tag) {}
    std::string name() const override { return name_; }
    // Returns false for anything but "echo", so an allowed command the plug-in lacks ends in "not
    // found". The reply reports the tag and whether the call arrived with a scope.
    bool handle(const std::string& command, shell::ipc::Call& call) override {
        if (command != "echo") return false;
        call.reply.send(shell::ipc::Reply::json(Json{{"tag", tag_}, {"scoped", call.scope != nullptr}}));
        return true;
    }
    int tag() const { return tag_; }

private:
    std::string name_;
    int tag_;
};

// The channel's callback captures `this`, so the Replies object has to outlive every channel it
// makes; here it is a fixture member.
struct Replies {
    std::vector<shell::ipc::Reply> got;
    shell::ipc::ReplyChannel channel() {
        return shell::ipc::ReplyChannel([this](shell::ipc::Reply reply) { got.push_back(std::move(reply)); });
    }
};

shell::Context test_context() {
    shell::Context context;
    // One scope allowing https URLs. demo|echo points at it through index 0, demo|other is allowed
    // but unhandled, and ghost|echo is allowed for a plug-in that does not exist.
    std::vector<shell::acl::Scope> scopes{{{{"https://**", ""}}, {}}};
    context.permissions = shell::acl::PermissionSet(
        {{"plugin:demo|echo", "main", 0}, {"plugin:demo|other", "main", -1}, {"plugin:ghost|echo", "main", -1}},
        scopes);
    return context;
}

struct AppFixture : ::testing::Test {
    FakeBackend backend;
    Replies replies;
    std::shared_ptr<shell::AppHandle> app;

    void SetUp() override {
        shell::Builder builder;
        builder.add_plugin(std::make_unique<EchoPlugin>("demo"));
        builder.invoke_handler([this](shell::ipc::Call& call) {
            if (call.command != "own_command") return false;
            call.reply.send(shell::ipc::Reply::text("done"));
            return true;
        });
        // The backend is attached after the app is built.
        app = builder.build(test_context());
        app->attach_backend(&backend);
    }

    // Dispatches to window "main" with empty arguments and returns the latest reply captured by
    // the channel.
    shell::ipc::Reply invoke(std::string command, std::string origin = kOrigin, bool top_level = true) {
        app->dispatch(shell::ipc::Call{std::move(command), Json::object(), std::move(origin), top_level, "main",
                                       nullptr, nullptr, replies.channel()});
        EXPECT_FALSE(replies.got.empty());
        return replies.got.back();
    }
};

// A refusal's body is a JSON string, which is parsed back into plain text.
std::string rejection(const shell::ipc::Reply& reply) {
    EXPECT_FALSE(reply.ok);
    return Json::parse(reply.body).get<std::string>();
}

}  // namespace

TEST_F(AppFixture, RoutesAllowedPluginCommandsWithTheirScope) {
    auto reply = invoke("plugin:demo|echo");
    ASSERT_TRUE(reply.ok);
    EXPECT_EQ(Json::parse(reply.body)["scoped"], true);
}

// A plug-in key without an entry is refused by the ACL. The app's own commands reach the handler
// without an entry, but their names match case-sensitively, so "Own_command" is not found.
TEST_F(AppFixture, RefusalTexts) {
    EXPECT_EQ(rejection(invoke("plugin:window|set_title")), "Command plugin:window|set_title not allowed by ACL");
    EXPECT_EQ(rejection(invoke("unknown_thing")), "Command unknown_thing not found");
    EXPECT_EQ(rejection(invoke("Own_command")), "Command Own_command not found");
    EXPECT_EQ(rejection(invoke("plugin:demo|other")), "Command plugin:demo|other not found");
    EXPECT_EQ(rejection(invoke("plugin:ghost|echo")), "Command plugin:ghost|echo not found");
    EXPECT_EQ(invoke("own_command").body, "\"done\"");
}

// A foreign origin or a call from a non-top frame is refused with the ACL text, even for the app's
// own command.
TEST_F(AppFixture, OnlyTheOwnOriginInTheTopFrameReachesTheBridge) {
    EXPECT_EQ(rejection(invoke("plugin:demo|echo", "https://accounts.example.com")),
              "Command plugin:demo|echo not allowed by ACL");
    EXPECT_EQ(rejection(invoke("own_command", "https://accounts.example.com")),
              "Command own_command not allowed by ACL");
    EXPECT_EQ(rejection(invoke("own_command", kOrigin, false)), "Command own_command not allowed by ACL");
}

TEST_F(AppFixture, EmitsToTheBackend) {
    app->emit_all("recording-progress", "{\"a\":1}");
    ASSERT_EQ(backend.events.size(), 1u);
    EXPECT_EQ(backend.events[0].first, "recording-progress");
}

// Adding "a" again removes the earlier one and appends the new one at the end, giving b, c, a with
// tag 4.
TEST(Builder, SameNameReplacesAndAppends) {
    shell::Builder builder;
    builder.add_plugin(std::make_unique<EchoPlugin>("a", 1));
    builder.add_plugin(std::make_unique<EchoPlugin>("b", 2));
    builder.add_plugin(std::make_unique<EchoPlugin>("c", 3));
    builder.add_plugin(std::make_unique<EchoPlugin>("a", 4));
    std::vector<std::pair<std::string, int>> order;
    for (auto& plugin : builder.plugins()) order.emplace_back(plugin->name(), static_cast<EchoPlugin&>(*plugin).tag());
    EXPECT_EQ(order, (std::vector<std::pair<std::string, int>>{{"b", 2}, {"c", 3}, {"a", 4}}));
}

// "window" and "event" are both refused with the text "valid plugin"; "dialog" with a script is
// accepted.
TEST(Builder, ReservedNamesAreNotValidPlugins) {
    EXPECT_THROW(shell::make_script_plugin("window", ""), shell::FatalError);
    try {
        shell::make_script_plugin("event", "");
    } catch (const shell::FatalError& error) {
        EXPECT_STREQ(error.what(), "valid plugin");
    }
    EXPECT_NO_THROW(shell::make_script_plugin("dialog", "window.x = 1;"));
}

namespace {
// StateTable names a type by its type_name in the duplicate message.
struct Counter {
    static constexpr const char* type_name = "test::Counter";
    int value = 0;
};
}  // namespace

// A second value of the same type throws FatalError and leaves the first value, 7, in place.
TEST(StateTable, OneValuePerType) {
    shell::StateTable table;
    table.insert(std::make_shared<Counter>(Counter{.value = 7}));
    EXPECT_EQ(table.get<Counter>()->value, 7);
    try {
        table.insert(std::make_shared<Counter>());
        FAIL() << "second registration accepted";
    } catch (const shell::FatalError& error) {
        EXPECT_STREQ(error.what(), "state for type 'test::Counter' is already being managed");
    }
    EXPECT_EQ(table.get<Counter>()->value, 7);
}

// Sending twice on one channel ends the process with code 101, and standard error must contain
// "resolver consumed".
TEST(ReplyChannel, SecondReplyIsFatal) {
    EXPECT_EXIT(
        {
            shell::ipc::ReplyChannel channel([](shell::ipc::Reply) {});
            channel.send(shell::ipc::Reply::null());
            channel.send(shell::ipc::Reply::null());
        },
        ::testing::ExitedWithCode(101), "resolver consumed");
}
