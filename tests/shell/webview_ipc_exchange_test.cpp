// The IPC transport shared by the back ends: a request becomes one call, its reply is
// answered and then noticed exactly once, even when the call is dropped unanswered.
#include <gtest/gtest.h>

#include "shell/app.hpp"
#include "webview/ipc_exchange.hpp"

using shell::Json;

namespace {

// The back end's origin, and the default origin of each request.
constexpr const char* kOrigin = "kelvo://localhost";

// A back end whose UI thread is the test's: posted tasks wait until run_posted().
struct QueueBackend : shell::WebviewBackend {
    // Runs the app at once, with no event loop.
    void run(shell::AppHandle&, const std::function<void()>& on_ready) override { on_ready(); }
    void emit(std::string_view, std::string) override {}
    std::string app_origin() const override { return kOrigin; }
    void post(std::function<void()> task) override { tasks.push_back(std::move(task)); }
    // Swaps the queue out first, so tasks posted while these run wait for the next call.
    void run_posted() {
        for (auto& task : std::exchange(tasks, {})) task();
    }
    std::vector<std::function<void()>> tasks;
};

struct Exchange : ::testing::Test {
    QueueBackend backend;
    std::shared_ptr<shell::AppHandle> app;
    // An answer is stored as "<status> <content type> <body>"; a notice is stored as its JSON
    // text.
    std::vector<std::string> sent;  // answers and notices, in the order they went out
    // Holds the "later" call, so the test can reply to it after other calls.
    std::optional<shell::ipc::Call> kept;

    void SetUp() override {
        shell::Builder builder;
        // "echo" replies with its JSON payload. "size" replies with the byte count of a byte
        // payload. "later" is kept, and "drop" is accepted with no reply. Returning false for any
        // other name makes the command unknown.
        builder.invoke_handler([this](shell::ipc::Call& call) {
            if (call.command == "echo") {
                call.reply.send(shell::ipc::Reply::json(std::get<Json>(call.payload)));
            } else if (call.command == "size") {
                call.reply.send(shell::ipc::Reply::json(std::get<shell::ipc::Bytes>(call.payload).size()));
            } else if (call.command == "later") {
                kept = std::move(call);
            } else if (call.command != "drop") {
                return false;
            }
            return true;
        });
        app = builder.build(shell::Context{});
        app->attach_backend(&backend);
    }

    // Each request gets its own exchange, whose answer and notice callbacks append to `sent`.
    void request(std::string_view command, std::string_view query, std::string body, std::string origin = kOrigin) {
        shell::webview::IpcExchange exchange;
        exchange.answer = [this](shell::webview::HttpAnswer answer) {
            sent.push_back(std::to_string(answer.status) + " " + answer.content_type + " " + answer.body);
        };
        exchange.notify = [this](std::string notice) { sent.push_back(notice); };
        shell::webview::dispatch_ipc(*app, command, query, std::move(body), {std::move(origin), true, "main"},
                                     std::move(exchange));
    }
};

TEST_F(Exchange, AnswersOnTheUiThreadThenNoticesTheReply) {
    // The id "a%2F1" comes back decoded as "a/1" in the notice.
    request("echo", "id=a%2F1", R"({"x":[1,2]})");
    // Nothing goes out until the UI thread, here run_posted, runs the call.
    EXPECT_TRUE(sent.empty());
    backend.run_posted();
    EXPECT_EQ(sent,
              (std::vector<std::string>{R"(200 application/json {"x":[1,2]})", R"({"kind":"reply","id":"a/1"})"}));
}

TEST_F(Exchange, PassesBytesAsBytes) {
    // "bytes=1" makes the body arrive as Bytes. The explicit length of 4 keeps the leading NUL in
    // the string.
    request("size", "id=b&bytes=1", std::string("\0\1\2\3", 4));
    backend.run_posted();
    EXPECT_EQ(sent.front(), "200 application/json 4");
}

TEST_F(Exchange, RefusesBadRequestsWithTheirReason) {
    request("echo", "id=c", "{not json");
    request("", "id=d", "{}");
    request("nope", "id=e", "{}");
    request("echo", "id=f", "{}", "https://elsewhere.example");
    backend.run_posted();
    // Each refused request yields an answer followed by a reply notice, so four requests give
    // eight entries, with the answers at even indices.
    ASSERT_EQ(sent.size(), 8u);
    EXPECT_TRUE(sent[0].starts_with(R"(400 application/json "invalid IPC request: the argument is not JSON)"))
        << sent[0];
    EXPECT_EQ(sent[2], R"(400 application/json "invalid IPC request: no command name")");
    EXPECT_EQ(sent[4], R"(400 application/json "Command nope not found")");
    EXPECT_EQ(sent[6], R"(400 application/json "Command echo not allowed by ACL")");
    // A refusal is noticed like any other reply, under its own id.
    EXPECT_EQ(sent[7], R"({"kind":"reply","id":"f"})");
}

TEST_F(Exchange, AnswersMalformedRequestsWithAnErrorAndReadsNothingPastThem) {
    // "id=" at the very end of a buffer with no NUL after it: the value is an empty view.
    const std::vector<char> ends_at_id = {'i', 'd', '='};
    const std::string_view bare_id(ends_at_id.data(), ends_at_id.size());
    // An empty query, a query without id, "id" with no '=', and "id=" with an empty value all lack
    // a callback id.
    for (std::string_view query : {std::string_view(), std::string_view("bytes=1"), std::string_view("id"), bare_id}) {
        request("echo", query, "{}");
        backend.run_posted();
        ASSERT_FALSE(sent.empty()) << query;
        EXPECT_EQ(sent.front(), R"(400 application/json "invalid IPC request: no callback id")") << query;
        sent.clear();
    }
}

TEST_F(Exchange, RefusesJsonNestedDeeperThanTheLimitBeforeTouchingIt) {
    auto nested = [](std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    // Exactly kMaxJsonDepth levels is accepted and echoed. One level more, or a million, is
    // refused with the same reason.
    request("echo", "id=a", nested(shell::kMaxJsonDepth));
    request("echo", "id=b", nested(shell::kMaxJsonDepth + 1));
    request("echo", "id=c", nested(1'000'000));
    // Brackets inside strings are text, not nesting.
    request("echo", "id=d", "[\"" + std::string(1000, '[') + "\\\"\"]");
    backend.run_posted();
    ASSERT_EQ(sent.size(), 8u);
    EXPECT_EQ(sent[0], "200 application/json " + nested(shell::kMaxJsonDepth));
    const std::string refused =
        R"(400 application/json "invalid IPC request: the argument is nested deeper than 512 levels")";
    EXPECT_EQ(sent[2], refused);
    EXPECT_EQ(sent[4], refused);
    EXPECT_EQ(sent[6], "200 application/json [\"" + std::string(1000, '[') + "\\\"\"]");
}

TEST_F(Exchange, AnswersACallDroppedWithoutAReply) {
    // The handler accepted "drop" but never replied. Dropping the call still produces an error
    // answer and its notice.
    request("drop", "id=g", "{}");
    backend.run_posted();
    EXPECT_EQ(sent, (std::vector<std::string>{R"(400 application/json "IPC call was dropped without a reply")",
                                              R"({"kind":"reply","id":"g"})"}));
}

TEST_F(Exchange, AnswersEachCallOnceInTheOrderOfTheReplies) {
    // The "later" call is kept. The "echo" call's reply is posted when its task runs.
    request("later", "id=first", "{}");
    request("echo", "id=second", "1");
    // The reply to the first call is sent only after the second call was queued. The answers go
    // out in the order the replies were sent, and each exactly once: resetting `kept` after
    // replying adds no "dropped" answer.
    kept->reply.send(shell::ipc::Reply::text("done"));
    kept.reset();
    backend.run_posted();
    EXPECT_EQ(sent, (std::vector<std::string>{"200 application/json 1", R"({"kind":"reply","id":"second"})",
                                              R"(200 application/json "done")", R"({"kind":"reply","id":"first"})"}));
}

TEST(Notices, CarryTheEventAndItsPayloadAsJson) {
    // The payload is embedded as JSON, not quoted as a string.
    EXPECT_EQ(shell::webview::event_notice("download-progress", R"({"downloadId":"dl_1"})"),
              R"({"kind":"event","event":"download-progress","payload":{"downloadId":"dl_1"}})");
    // The event name is escaped, and an empty payload becomes null.
    EXPECT_EQ(shell::webview::event_notice("a\"b", ""), R"({"kind":"event","event":"a\"b","payload":null})");
    // The id is escaped, so quotes and newlines survive a parse.
    EXPECT_EQ(Json::parse(shell::webview::reply_notice("x\"\n")).at("id"), "x\"\n");
}

}  // namespace
