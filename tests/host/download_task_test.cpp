// The download task against a real HTTP server on 127.0.0.1, started through start_download.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>

#include <array>
#include <atomic>
#include <condition_variable>
#include <fstream>
#include <functional>
#include <future>
#include <mutex>
#include <thread>

#include "../support/hls_media.hpp"
#include "../support/run_sync.hpp"
#include "../support/test_server.hpp"
#include "download_harness.hpp"
#include "jobs/files.hpp"
#include "live/live_relay.hpp"
#include "shell/http.hpp"

using kelvo::testing::Clock;
using kelvo::testing::DownloadApp;
using kelvo::testing::HlsMedia;
using kelvo::testing::TestServer;
using shell::Json;
namespace fs = std::filesystem;

namespace {

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void write_file(const fs::path& path, const std::string& content) { std::ofstream(path, std::ios::binary) << content; }

// The bytes the server's /big route sends.
std::string pattern(std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i % 256);
    return bytes;
}

// The bytes the server's /drip route sends.
std::string drip(int count, int size) {
    std::string bytes;
    for (int index = 0; index < count; ++index)
        for (int offset = 0; offset < size; ++offset) bytes.push_back(static_cast<char>((index + offset) % 256));
    return bytes;
}

// When a piece of an answer came, and its size.
struct Piece {
    Clock::time_point at;
    std::size_t size = 0;
};

// Live channels, each relayed by a relay of its own from a playlist that lists a new one-second
// segment every second without end, and read at the relay's address. HTTP clients take the HTTP
// threads in turn (there are at most four), so relays made one after another put a relay on every
// thread, the way the window's one relay shares its thread with every fourth download.
class RelayedChannels {
public:
    static constexpr int kCount = 4;

    RelayedChannels() {
        for (auto& relay : relays_) {
            const kelvo::live::Opened opened =
                kelvo::testing::run_sync(relay.open(source_.url("/live/vod/index.m3u8?every=1000"), std::nullopt));
            EXPECT_EQ(opened.kind, kelvo::live::Opened::Kind::Relay) << opened.reason;
            answers_.push_back(kelvo::testing::run_sync([&]() -> asio::awaitable<std::optional<shell::http::Response>> {
                shell::http::Request request{"GET", opened.address, {}, "", nullptr};
                co_return co_await reader_.send(std::move(request));
            }()));
        }
    }

    // What each answer carries from now until `until`, each read on a thread of its own; the
    // first piece after `until` ends the reading.
    std::vector<std::future<std::vector<Piece>>> watch(Clock::time_point until) {
        std::vector<std::future<std::vector<Piece>>> watched;
        for (auto& answer : answers_)
            watched.push_back(std::async(std::launch::async, [&answer, until] {
                return kelvo::testing::run_sync([&]() -> asio::awaitable<std::vector<Piece>> {
                    std::vector<Piece> pieces;
                    while (pieces.empty() || pieces.back().at < until) {
                        const auto chunk = co_await answer->read_chunk();
                        if (!chunk) break;
                        pieces.push_back({Clock::now(), chunk->size()});
                    }
                    co_return pieces;
                }());
            }));
        return watched;
    }

private:
    TestServer source_{HlsMedia::get().root()};
    std::array<kelvo::live::LiveRelay, kCount> relays_;
    shell::http::Client reader_;
    std::vector<std::optional<shell::http::Response>> answers_;
};

class DownloadTask : public ::testing::Test {
protected:
    static void SetUpTestSuite() { server = new TestServer(fs::temp_directory_path()); }
    static void TearDownTestSuite() { delete server; }

    void SetUp() override { fs::create_directories(app.folder()); }

    fs::path output(const std::string& name = "movie.mp4") const { return app.folder() / name; }

    static TestServer* server;
    DownloadApp app;
};

TestServer* DownloadTask::server = nullptr;

}  // namespace

TEST_F(DownloadTask, CompletedFileIsByteIdenticalAndTheIdPrecedesEveryEvent) {
    constexpr std::size_t kSize = 5 * 1024 * 1024 + 123;
    write_file(output(), "old content that must go");
    const std::string id = app.start(server->url("/big?size=" + std::to_string(kSize)), output());

    app.finished(id);
    EXPECT_EQ(app.events_of(id, "download-finished").at(0).text,
              R"({"downloadId":")" + id + R"(","status":"completed","error":null})");
    EXPECT_TRUE(read_file(output()) == pattern(kSize));

    const auto log = app.log_of(id);
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(log.front().kind, "reply");
    EXPECT_EQ(log.back().kind, "download-finished");
    const auto& last_progress = log[log.size() - 2];
    EXPECT_EQ(last_progress.kind, "download-progress");
    EXPECT_EQ(last_progress.text, R"({"downloadId":")" + id + R"(","bytesWritten":)" + std::to_string(kSize) +
                                      R"(,"totalBytes":)" + std::to_string(kSize) + "}");
}

TEST_F(DownloadTask, ProgressIsSpacedByTheThrottlePlusOneFinalEvent) {
    struct Case {
        bool chunked;
        Json total;
    };
    for (const Case& c : {Case{false, 16 * 700}, Case{true, nullptr}}) {
        // 16 pieces of 700 bytes, one per 50 ms.
        const std::string id = app.start(
            server->url(std::string("/drip?count=16&size=700&every=50&chunked=") + (c.chunked ? "1" : "0")), output());
        ASSERT_EQ(app.finished(id)["status"], "completed");
        EXPECT_EQ(read_file(output()), drip(16, 700));

        const auto progress = app.events_of(id, "download-progress");
        ASSERT_GE(progress.size(), 3u) << "throttled events over ~750 ms, then the final one";
        for (std::size_t i = 0; i < progress.size(); ++i) {
            EXPECT_EQ(progress[i].payload["totalBytes"], c.total);
            if (i > 0) {
                EXPECT_GE(progress[i].payload["bytesWritten"], progress[i - 1].payload["bytesWritten"]);
            }
        }
        for (std::size_t i = 1; i + 1 < progress.size(); ++i)
            EXPECT_GE(progress[i].at - progress[i - 1].at, std::chrono::milliseconds(200)) << "event " << i;
        EXPECT_EQ(progress.back().payload["bytesWritten"], 16 * 700);
    }
}

TEST_F(DownloadTask, QuickAndEmptyBodiesSendOnlyTheFinalProgress) {
    struct Case {
        std::string path;
        std::string body;
    };
    for (const Case& c : {Case{"/body?hex=", ""}, Case{"/body?hex=00ff10", std::string("\x00\xff\x10", 3)}}) {
        const std::string id = app.start(server->url(c.path), output());
        EXPECT_EQ(app.finished(id)["status"], "completed") << c.path;
        EXPECT_EQ(read_file(output()), c.body);
        const auto progress = app.events_of(id, "download-progress");
        ASSERT_EQ(progress.size(), 1u) << c.path;
        EXPECT_EQ(progress[0].payload["totalBytes"], progress[0].payload["bytesWritten"]);
    }
}

TEST_F(DownloadTask, FollowsRedirects) {
    const std::string target = server->url("/big?size=3000");
    const std::string id = app.start(server->url("/redirect?code=301&to=" + target), output());
    EXPECT_EQ(app.finished(id)["status"], "completed");
    EXPECT_EQ(read_file(output()), pattern(3000));
}

TEST_F(DownloadTask, FailuresBeforeTheBodyLeaveTheFileSystemAsItWas) {
    const std::string port = std::to_string(server->port());
    struct Case {
        std::string url;
        std::string error;
    };
    const Case cases[] = {
        {server->url("/status/404"), "Server returned status 404 Not Found"},
        {server->url("/status/500"), "Server returned status 500 Internal Server Error"},
        {server->url("/status/599"), "Server returned status 599 <unknown status code>"},
        {server->url("/drop"), "Request failed: error sending request for url (http://127.0.0.1:" + port + "/drop)"},
        {server->url("/chain/11"),
         "Request failed: error following redirect for url (http://127.0.0.1:" + port + "/chain/1)"},
        {"not a url", "Request failed: builder error"},
        {"ftp://127.0.0.1/movie.mp4", "Request failed: builder error for url (ftp://127.0.0.1/movie.mp4)"},
    };
    write_file(output(), "kept");
    for (const Case& c : cases) {
        const std::string id = app.start(c.url, output());
        const Json finished = app.finished(id);
        EXPECT_EQ(finished["status"], "error") << c.url;
        EXPECT_EQ(finished["error"], c.error) << c.url;
        EXPECT_TRUE(app.events_of(id, "download-progress").empty());
        EXPECT_EQ(app.log_of(id).front().kind, "reply") << "the id reaches the page first: " << c.url;
        EXPECT_EQ(read_file(output()), "kept") << c.url;
    }
    const std::string id = app.start(server->url("/status/404"), output("absent.mp4"));
    app.finished(id);
    EXPECT_FALSE(fs::exists(output("absent.mp4")));
}

TEST_F(DownloadTask, ABodyThatEndsEarlyIsAnErrorAndKeepsThePartialFile) {
    for (const std::string path : {"/cut", "/cut-chunked"}) {
        const std::string id = app.start(server->url(path), output());
        const Json finished = app.finished(id);
        EXPECT_EQ(finished["status"], "error") << path;
        EXPECT_EQ(finished["error"], "Download failed: error decoding response body") << path;
        // The file is closed without waiting for its last write, which still lands.
        const auto until = Clock::now() + std::chrono::seconds(5);
        while (read_file(output()).size() < 100 && Clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_EQ(read_file(output()), std::string(100, 'x')) << path;
        // No final progress after a failure. A throttled one may come when the first write
        // lands 200 ms or more after the start (a loaded machine), so only such a one passes.
        const auto started = app.log_of(id).at(0).at;
        for (const auto& progress : app.events_of(id, "download-progress"))
            EXPECT_GE(progress.at - started, std::chrono::milliseconds(200)) << path << " " << progress.text;
    }
}

TEST_F(DownloadTask, WritesOnlyAFileOfItsOwnInsideTheFolder) {
    // A file outside the folder, and a folder outside holding nothing.
    const fs::path outside = app.data_home() / "outside.txt", elsewhere = app.data_home() / "elsewhere";
    fs::create_directories(elsewhere);
    struct Case {
        std::string name;
        std::function<void()> arrange;
        std::string error;
    };
    const Case cases[] = {
        {"missing folder", [&] { fs::remove_all(app.folder()); },
         "Could not create output file: No such file or directory (os error 2)"},
        {"hard link at the name", [&] { fs::create_hard_link(outside, output()); },
         "Could not create output file: the file has other hard links"},
        {"folder is a link",
         [&] {
             fs::remove_all(app.folder());
             fs::create_directory_symlink(elsewhere, app.folder());
         },
         "Could not create output file: the path leads through a link"},
    };
    for (const Case& c : cases) {
        write_file(outside, "keep me");
        fs::remove_all(app.folder());
        fs::create_directories(app.folder());
        c.arrange();
        const std::string id = app.start(server->url("/big?size=1000"), output());
        EXPECT_EQ(app.finished(id)["error"], c.error) << c.name;
        EXPECT_EQ(read_file(outside), "keep me") << c.name;
        EXPECT_TRUE(fs::is_empty(elsewhere)) << c.name;
    }
}

TEST_F(DownloadTask, AFolderSwappedForALinkMeanwhileLeadsNoDownloadOutside) {
    // Another process swaps the folder for a link to a folder outside and back, each swap one
    // atomic exchange, while downloads run one after the other.
    const fs::path elsewhere = app.data_home() / "elsewhere", link = app.data_home() / "link";
    fs::create_directories(elsewhere);
    fs::create_directory_symlink(elsewhere, link);
    std::atomic<bool> done = false;
    std::thread swapper([&] {
        while (!done) ::renameat2(AT_FDCWD, link.c_str(), AT_FDCWD, app.folder().c_str(), RENAME_EXCHANGE);
    });
    int completed = 0;
    for (int download = 0; download < 100; ++download) {
        const std::string name = "movie" + std::to_string(download) + ".mp4";
        const std::string id = app.start(server->url("/big?size=1000"), output(name));
        const Json finished = app.finished(id);
        // A link swapped back between the refused open and the look at what refused it reads
        // as not a folder.
        if (finished["status"] == "completed") {
            ++completed;
        } else if (finished["error"] != "Could not create output file: Not a directory (os error 20)") {
            EXPECT_EQ(finished["error"], "Could not create output file: the path leads through a link");
        }
    }
    done = true;
    swapper.join();
    EXPECT_TRUE(fs::is_empty(elsewhere));
    EXPECT_GT(completed, 0);
}

TEST_F(DownloadTask, CancelAbortsAStalledTransferAndDeletesThePartialFile) {
    struct Case {
        std::string path;
        bool file_made;
    };
    for (const Case& c :
         {Case{"/stall-body", true}, Case{"/stall-head", false}, Case{"/drip?count=1000&size=100&every=20", true}}) {
        const std::string id = app.start(server->url(c.path), output());
        // Wait until the job is past the head (or stuck before it).
        const auto until = Clock::now() + std::chrono::seconds(5);
        while (c.file_made && !fs::exists(output()) && Clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        EXPECT_EQ(fs::exists(output()), c.file_made) << c.path;

        const auto reply = app.invoke("cancel_download", Json{{"downloadId", id}});
        EXPECT_EQ(reply.body, "null");
        app.finished(id, std::chrono::seconds(5));
        EXPECT_EQ(app.events_of(id, "download-finished").at(0).text,
                  R"({"downloadId":")" + id + R"(","status":"cancelled","error":null})")
            << c.path;
        EXPECT_FALSE(fs::exists(output())) << c.path;
        EXPECT_TRUE(app.registry().jobs.at(id)->load());
    }
}

TEST_F(DownloadTask, RunningListsADownloadUntilItsTaskEnds) {
    const std::string id = app.start(server->url("/stall-body"), output());
    EXPECT_EQ(app.running_until("running_downloads", Json::array({id})), Json::array({id}));
    EXPECT_EQ(app.invoke("cancel_download", Json{{"downloadId", id}}).body, "null");
    app.finished(id, std::chrono::seconds(5));
    EXPECT_EQ(app.running_until("running_downloads", Json::array()), Json::array());
}

TEST_F(DownloadTask, ACancelAfterTheEndChangesNothing) {
    const std::string id = app.start(server->url("/big?size=1000"), output());
    ASSERT_EQ(app.finished(id)["status"], "completed");
    EXPECT_EQ(app.invoke("cancel_download", Json{{"downloadId", id}}).body, "null");
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(read_file(output()), pattern(1000));
    EXPECT_EQ(app.events_of(id, "download-finished").size(), 1u);
}

TEST_F(DownloadTask, AStalledDiskHoldsOnlyItsOwnDownload) {
    // One download's writes block for 10 s, as on a disk that stalls. Meanwhile other downloads
    // and provider fetches, more than there are HTTP threads so that some share the stalled
    // download's thread, run to their end, and relayed live channels go on at the pace their
    // segments are listed; the stalled transfer pauses instead of gathering its body in memory,
    // and completes once its disk moves again.
    using namespace std::chrono_literals;
    RelayedChannels channels;
    constexpr std::size_t kStalledSize = 64 << 20, kOtherSize = 4 << 20;
    const fs::path stalled = output("stalled.mp4");
    std::mutex mutex;
    std::condition_variable changed;
    bool held = false, released = false;
    kelvo::jobs::set_write_gate([&](int fd) {
        struct stat written {
        }, target{};
        if (::fstat(fd, &written) != 0 || ::stat(stalled.c_str(), &target) != 0 || written.st_ino != target.st_ino)
            return;
        std::unique_lock lock(mutex);
        held = true;
        changed.notify_all();
        changed.wait_for(lock, 10s, [&] { return released; });
    });
    const auto release = [&] {
        std::lock_guard lock(mutex);
        released = true;
        changed.notify_all();
    };
    const std::string stalled_id =
        app.start(server->url("/big?id=stalled&size=" + std::to_string(kStalledSize)), stalled);
    {
        std::unique_lock lock(mutex);
        ASSERT_TRUE(changed.wait_for(lock, 10s, [&] { return held; }));
    }
    const auto stalled_at = Clock::now(), stall_ends = stalled_at + 10s;
    auto watched = channels.watch(stall_ends);

    std::vector<std::string> others;
    for (int download = 0; download < 4; ++download)
        others.push_back(app.start(server->url("/big?size=" + std::to_string(kOtherSize)),
                                   output("other" + std::to_string(download) + ".mp4")));
    auto fetches = std::async(std::launch::async, [&] {
        return kelvo::testing::run_sync([&]() -> asio::awaitable<std::size_t> {
            std::size_t bytes = 0;
            for (int fetch = 0; fetch < 4; ++fetch) {
                const shell::http::Client client;
                shell::http::Request request{"GET", server->url("/big?size=1048576"), {}, "", nullptr};
                auto response = co_await client.send(std::move(request));
                bytes += (co_await response.read_all()).size();
            }
            co_return bytes;
        }());
    });
    const bool fetched = fetches.wait_for(5s) == std::future_status::ready;
    EXPECT_TRUE(fetched) << "a provider fetch waited for the stalled disk";
    for (const std::string& id : others) EXPECT_EQ(app.finished(id, 5s)["status"], "completed");
    EXPECT_EQ(app.events_of(stalled_id, "download-finished").size(), 0u);
    const std::string sent = shell::Json::parse(kelvo::testing::run_sync([&]() -> asio::awaitable<std::string> {
        shell::http::Request request{"GET", server->url("/__sent?id=stalled"), {}, "", nullptr};
        auto response = co_await shell::http::Client().send(std::move(request));
        co_return co_await response.read_all();
    }()))["state"];
    EXPECT_EQ(sent, "sending") << "the stalled download's body was taken in whole";

    // The stall lasts until every channel was watched through it (or a stuck one was given up).
    for (auto& channel : watched) channel.wait_until(stall_ends + 5s);
    release();
    // A new segment is listed every second and fetched within the relay's one-second poll: a
    // channel is silent for at most about two seconds, and carries most of the ten listed.
    const std::size_t segment_size = HlsMedia::get().segment(0).size();
    for (int index = 0; index < RelayedChannels::kCount; ++index) {
        Clock::time_point last = stalled_at;
        Clock::duration silence{};
        std::size_t bytes = 0;
        for (const Piece& piece : watched[index].get()) {
            if (piece.at > stall_ends) break;
            silence = std::max(silence, piece.at - last);
            last = piece.at;
            bytes += piece.size;
        }
        silence = std::max(silence, stall_ends - last);
        EXPECT_LT(silence, 4s) << "channel " << index << " stopped for the stalled disk";
        EXPECT_GT(bytes, 6 * segment_size) << "channel " << index;
    }
    if (fetched) {
        EXPECT_EQ(fetches.get(), 4u << 20);
    }
    EXPECT_EQ(app.finished(stalled_id)["status"], "completed");
    EXPECT_EQ(fs::file_size(stalled), kStalledSize);
    kelvo::jobs::set_write_gate(nullptr);
}
