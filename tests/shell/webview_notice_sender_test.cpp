// Notices go to the pages in batches: a job's progress waits a moment and only its latest one
// goes, while any other notice goes at once, after the progress still waiting.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "webview/ipc_exchange.hpp"
#include "webview/notice_sender.hpp"

using shell::webview::event_notice;
using shell::webview::NoticeSender;

namespace {

// The sender's callback records each batch, so tests compare `sent` with the expected batches.
struct Sender : ::testing::Test {
    std::vector<std::string> sent;
    NoticeSender notices{[this](const std::string& batch) { sent.push_back(batch); }};

    // send_latest keys the notice by kind and id, so a later one with the same pair replaces the
    // one held.
    void progress(std::string_view id, int bytes) {
        notices.send_latest(
            "download-progress", id,
            event_notice("download-progress", R"({"downloadId":")" + std::string(id) + R"(","bytesWritten":)" +
                                                  std::to_string(bytes) + "}"));
    }
    static std::string finished(std::string_view id) {
        return event_notice("download-finished", R"({"downloadId":")" + std::string(id) + R"(","status":"completed"})");
    }
    static std::string progress_of(std::string_view id, int bytes) {
        return event_notice("download-progress", R"({"downloadId":")" + std::string(id) + R"(","bytesWritten":)" +
                                                     std::to_string(bytes) + "}");
    }
};

// recording-progress for "a" is held beside download-progress for "a", since the kind differs.
TEST_F(Sender, KeepsTheLatestProgressOfEachJobAndSendsItBeforeAnEndAtOnce) {
    progress("a", 1);
    progress("b", 1);
    progress("a", 2);
    notices.send_latest("recording-progress", "a", event_notice("recording-progress", "{}"));
    // Progress alone is held, not sent.
    EXPECT_TRUE(sent.empty());

    notices.send(finished("a"));
    ASSERT_EQ(sent.size(), 1u);
    // A batch is a JSON array: held progress in order of first arrival, "a" keeping its first
    // place but with its latest value, then the notice that forced the send.
    EXPECT_EQ(sent[0], "[" + progress_of("a", 2) + "," + progress_of("b", 1) + "," +
                           event_notice("recording-progress", "{}") + "," + finished("a") + "]");

    // Nothing waits any more; an end alone goes alone, and so does a reply.
    notices.send(finished("b"));
    // With nothing held, flush sends nothing; `sent` still has two batches here.
    notices.flush();
    notices.send(R"({"kind":"reply","id":"1"})");
    EXPECT_EQ(sent, (std::vector<std::string>{sent[0], "[" + finished("b") + "]", R"([{"kind":"reply","id":"1"}])"}));
}

// Flushing with nothing held sends no empty batch; with progress held it goes out as one batch.
TEST_F(Sender, FlushSendsWhatWaitsSoANoticeForOnePageComesAfterIt) {
    notices.flush();
    EXPECT_TRUE(sent.empty());
    progress("a", 1);
    notices.flush();
    EXPECT_EQ(sent, (std::vector<std::string>{"[" + progress_of("a", 1) + "]"}));
}

// Held progress goes out on its own from the GLib default main context after kInterval; the loop
// spins that context until a batch comes or 5 seconds pass.
TEST_F(Sender, SendsHeldProgressWithinTheIntervalWithNothingElseToCarryIt) {
    const auto start = std::chrono::steady_clock::now();
    progress("a", 1);
    progress("a", 2);
    const auto deadline = start + std::chrono::seconds(5);
    while (sent.empty() && std::chrono::steady_clock::now() < deadline) g_main_context_iteration(nullptr, TRUE);
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(sent, (std::vector<std::string>{"[" + progress_of("a", 2) + "]"}));
    // A tolerance of 5 ms under kInterval, and an upper bound well under the 5-second deadline.
    EXPECT_GE(waited, NoticeSender::kInterval - std::chrono::milliseconds(5));
    EXPECT_LT(waited, std::chrono::seconds(2));

    // The next progress waits again.
    progress("b", 1);
    // Progress after a batch is held again, not sent at once.
    EXPECT_EQ(sent.size(), 1u);
    while (sent.size() < 2 && std::chrono::steady_clock::now() < deadline) g_main_context_iteration(nullptr, TRUE);
    EXPECT_EQ(sent.back(), "[" + progress_of("b", 1) + "]");
}

}  // namespace
