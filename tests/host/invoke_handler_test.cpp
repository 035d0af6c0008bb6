/*
 * Tests kelvo::invoke_handler against a two-entry command table: lookup by exact name, replies
 * delivered later through each call's ReplyChannel, and thrown errors or bad arguments turned into
 * rejected replies. Collector builds calls whose reply channel files each reply under a key the
 * test picks, guarded by a mutex and signalled by a condition variable. invoke_handler only
 * reports whether the name matched, so each test waits on the collector before reading replies.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "app/invoke_handler.hpp"
#include "shell/error.hpp"
#include "shell/runtime.hpp"

using shell::Json;

namespace {

// Answers with the "id" argument as a JSON string; without that key arg_text fails, which the
// third test expects as a rejection naming `id`.
asio::awaitable<shell::ipc::Reply> echo_body(shell::ipc::Call& call) {
    const std::string id = shell::ipc::arg_text(call, "id");
    // Yield once so replies come back from worker threads in any order.
    co_await shell::runtime::sleep_for(std::chrono::milliseconds(1));
    co_return shell::ipc::Reply::text(id);
}

asio::awaitable<shell::ipc::Reply> failing_body(shell::ipc::Call&) {
    // The error's text becomes the rejection body word for word, as the third test checks.
    throw shell::Error("Could not delete recording file: gone");
    // Never reached; the co_return only makes this a coroutine, so the throw happens inside the
    // coroutine body.
    co_return shell::ipc::Reply::null();
}

const kelvo::Command kCommands[] = {{"echo_command", echo_body}, {"failing_command", failing_body}};

struct Collector {
    std::mutex lock;
    std::condition_variable changed;
    std::map<std::string, std::vector<shell::ipc::Reply>> replies;

    // Replies are filed by key rather than by command, so calls to one command stay apart; the
    // lambda captures this, so the collector must outlive every call it made.
    shell::ipc::Call call(std::string command, Json args, std::string key) {
        return shell::ipc::Call{std::move(command),
                                std::move(args),
                                "",
                                true,
                                "main",
                                nullptr,
                                nullptr,
                                shell::ipc::ReplyChannel([this, key](shell::ipc::Reply reply) {
                                    std::lock_guard guard(lock);
                                    replies[key].push_back(std::move(reply));
                                    changed.notify_all();
                                })};
    }

    // Counts distinct keys, not replies, so a second reply under a key already seen never
    // satisfies it; the ASSERT returns only from this method.
    void wait_for(std::size_t count) {
        std::unique_lock guard(lock);
        ASSERT_TRUE(changed.wait_for(guard, std::chrono::seconds(20), [&] { return replies.size() >= count; }));
    }
};

}  // namespace

TEST(InvokeHandler, MatchesNamesByteForByte) {
    Collector collector;
    // Case, a missing last letter, a trailing space and the empty name must each be refused.
    for (std::string name : {"Echo_command", "echo_comman", "echo_command ", ""}) {
        auto call = collector.call(name, Json::object(), name);
        EXPECT_FALSE(kelvo::invoke_handler(kCommands, call)) << name;
    }
    auto call = collector.call("echo_command", Json{{"id", "x"}}, "x");
    EXPECT_TRUE(kelvo::invoke_handler(kCommands, call));
    collector.wait_for(1);
    // The body is JSON text, so the string x arrives quoted.
    EXPECT_EQ(collector.replies["x"][0].body, "\"x\"");
}

TEST(InvokeHandler, ManyConcurrentCallsAreEachAnsweredOnce) {
    Collector collector;
    constexpr int kCalls = 2000;
    std::vector<std::thread> callers;
    for (int t = 0; t < 4; ++t)
        callers.emplace_back([&, t] {
            // Thread t takes ids t, t+4, t+8, …, e.g. thread 1 takes 1, 5, 9, so the four threads
            // cover 0 to 1999 once each.
            for (int i = t; i < kCalls; i += 4) {
                const std::string id = std::to_string(i);
                auto call = collector.call("echo_command", Json{{"id", id}}, id);
                kelvo::invoke_handler(kCommands, call);
            }
        });
    for (auto& caller : callers) caller.join();
    collector.wait_for(kCalls);
    // Gives any duplicate reply time to land before the counts are checked.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::lock_guard guard(collector.lock);
    ASSERT_EQ(collector.replies.size(), static_cast<std::size_t>(kCalls));
    for (auto& [id, replies] : collector.replies) {
        ASSERT_EQ(replies.size(), 1u) << id;
        EXPECT_EQ(Json::parse(replies[0].body), id);
    }
}

TEST(InvokeHandler, ErrorsAndArgumentFailuresBecomeRejections) {
    Collector collector;
    auto failing = collector.call("failing_command", Json::object(), "a");
    auto missing = collector.call("echo_command", Json::object(), "b");
    kelvo::invoke_handler(kCommands, failing);
    kelvo::invoke_handler(kCommands, missing);
    collector.wait_for(2);
    EXPECT_EQ(Json::parse(collector.replies["a"][0].body), "Could not delete recording file: gone");
    EXPECT_EQ(Json::parse(collector.replies["b"][0].body),
              "invalid args `id` for command `echo_command`: command echo_command missing required key id");
    // The rejection also carries ok == false, beyond its text.
    EXPECT_FALSE(collector.replies["b"][0].ok);
}
