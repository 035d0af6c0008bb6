// The live relay: what it reads from playlists, and the endless MPEG-TS answer it sends for a
// live playlist served by a real HTTP server over ffmpeg-made segments.
#include <gtest/gtest.h>

#include <mutex>
#include <thread>

#include "../support/hls_media.hpp"
#include "../support/run_sync.hpp"
#include "../support/test_server.hpp"
#include "live/live_relay.hpp"
#include "shell/http.hpp"

using namespace kelvo::live;
using kelvo::testing::HlsMedia;
using kelvo::testing::run_sync;
using kelvo::testing::TestServer;

namespace {

// A live playlist of the test media's segments [first, last), numbered from `first`.
std::string live_playlist(int first, int last, const char* tail = "") {
    std::string text = "#EXTM3U\n#EXT-X-TARGETDURATION:1\n#EXT-X-MEDIA-SEQUENCE:" + std::to_string(first) + "\n";
    for (int i = first; i < last; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "../vod/seg%03d.ts", i);
        text += std::string("#EXTINF:1.0,\n") + name + "\n";
    }
    return text + tail;
}

}  // namespace

class LiveRelayTest : public ::testing::Test {
protected:
    TestServer server{HlsMedia::get().root()};
    LiveRelay relay;
    shell::http::Client client;

    std::string serve(const std::string& name, const std::string& text) const {
        HlsMedia::write(HlsMedia::get().root() / "live" / name, text);
        return server.url("/files/live/" + name);
    }

    Opened open(const std::string& url, std::optional<int> variant = std::nullopt) {
        return run_sync(relay.open(url, variant));
    }

    // One answer of the relay, read as it comes.
    struct Answer {
        std::optional<shell::http::Response> response;
        std::string body;

        // Reads until `size` bytes came in all (or the answer ended).
        void read_up_to(std::size_t size) {
            run_sync([&]() -> asio::awaitable<void> {
                while (body.size() < size)
                    if (auto chunk = co_await response->read_chunk())
                        body += *chunk;
                    else
                        break;
            }());
        }
    };

    Answer connect(const std::string& address) {
        Answer answer;
        run_sync([&]() -> asio::awaitable<void> {
            shell::http::Request request{"GET", address, {}, "", nullptr};
            answer.response.emplace(co_await client.send(std::move(request)));
        }());
        return answer;
    }
};

TEST_F(LiveRelayTest, SendsTheLastSegmentsThenEachNewOneAndEndsWhenClosed) {
    const std::string url = serve("index.m3u8", live_playlist(0, 3));
    const Opened opened = open(url);
    ASSERT_EQ(opened.kind, Opened::Kind::Relay) << opened.reason;

    Answer answer = connect(opened.address);
    ASSERT_EQ(answer.response->status(), 200);
    EXPECT_EQ(answer.response->header("Content-Type"), "video/mp2t");
    const std::string edge = HlsMedia::get().segments(1, 3);
    answer.read_up_to(edge.size());
    ASSERT_EQ(answer.body, edge);  // two segments before the live edge, whole and in order

    // A reply that lists nothing is a failed read, not a restarted stream sent again from its start.
    serve("index.m3u8", "");
    std::this_thread::sleep_for(std::chrono::milliseconds(800));  // past the next refresh
    serve("index.m3u8", live_playlist(1, 5));
    answer.read_up_to(HlsMedia::get().segments(1, 5).size());
    EXPECT_EQ(answer.body, HlsMedia::get().segments(1, 5));

    relay.close(opened.address);
    answer.read_up_to(answer.body.size() + 1);
    EXPECT_EQ(answer.body, HlsMedia::get().segments(1, 5));  // ended, nothing more
}

TEST_F(LiveRelayTest, StartsFromTheListItOpenedWithWhileThatIsFresh) {
    const Opened opened = open(serve("index.m3u8", live_playlist(0, 3)));
    ASSERT_EQ(opened.kind, Opened::Kind::Relay) << opened.reason;
    // The playlist reads as nothing from now on: the first bytes can only come from the list
    // read at opening, with no second read of the playlist before them.
    serve("index.m3u8", "");
    Answer answer = connect(opened.address);
    const std::string edge = HlsMedia::get().segments(1, 3);
    answer.read_up_to(edge.size());
    EXPECT_EQ(answer.body, edge);
    relay.close(opened.address);
}

TEST_F(LiveRelayTest, LeavesWhatItCannotRelayToThePlayerAndReportsFailures) {
    EXPECT_EQ(open(server.url("/files/vod/index.m3u8")).kind, Opened::Kind::Player);  // finished list
    EXPECT_EQ(open(server.url("/files/fmp4/index.m3u8")).kind, Opened::Kind::Player);
    const Opened missing = open(server.url("/files/live/missing.m3u8"));
    EXPECT_EQ(missing.kind, Opened::Kind::Failed);
    EXPECT_EQ(missing.status, 404);

    const std::string master = serve("master.m3u8",
                                     "#EXTM3U\n#EXT-X-STREAM-INF:BANDWIDTH=1,RESOLUTION=320x180\nlow.m3u8\n"
                                     "#EXT-X-STREAM-INF:BANDWIDTH=2,RESOLUTION=640x360\nhigh.m3u8\n");
    serve("low.m3u8", live_playlist(0, 2));
    serve("high.m3u8", live_playlist(0, 2));
    const Opened first = open(master);
    ASSERT_EQ(first.kind, Opened::Kind::Relay);
    EXPECT_EQ(first.chosen, 0);
    EXPECT_EQ(first.variants.size(), 2U);
    EXPECT_EQ(open(master, 1).chosen, 1);
}

TEST_F(LiveRelayTest, AutoMovesToAVariantTheLineCarriesAtASegmentBoundaryAndSaysSo) {
    // The first variant lists sequences 0 to 2; the second names the same file at sequence 2 and
    // one of its own at 3. "Auto" steps up after the first or the second segment (once the element
    // holds a segment's length, which the clock decides), and either way sequence 3 can only come
    // from the second variant.
    const std::string master = serve("auto.m3u8",
                                     "#EXTM3U\n#EXT-X-STREAM-INF:BANDWIDTH=100000,RESOLUTION=320x180\nlow.m3u8\n"
                                     "#EXT-X-STREAM-INF:BANDWIDTH=200000,RESOLUTION=640x360\nhigh.m3u8\n");
    serve("low.m3u8", live_playlist(0, 3));
    std::string high = "#EXTM3U\n#EXT-X-TARGETDURATION:1\n#EXT-X-MEDIA-SEQUENCE:0\n";
    for (const int file : {4, 3, 2, 5}) high += "#EXTINF:1.0,\n../vod/seg00" + std::to_string(file) + ".ts\n";
    serve("high.m3u8", high);

    std::mutex lock;
    std::vector<std::pair<std::string, int>> switches;
    const Opened opened = run_sync(relay.open(master, std::nullopt, false, [&](const std::string& address, int level) {
        std::lock_guard guard(lock);
        switches.emplace_back(address, level);
    }));
    ASSERT_EQ(opened.kind, Opened::Kind::Relay) << opened.reason;
    EXPECT_EQ(opened.chosen, 0);
    Answer answer = connect(opened.address);
    // Sequences 1 and 2, then sequence 3 from the second variant: its fourth file.
    const std::string expected = HlsMedia::get().segments(1, 3) + HlsMedia::get().segment(5);
    answer.read_up_to(expected.size());
    EXPECT_EQ(answer.body, expected);
    for (int i = 0; i < 50; ++i) {
        {
            std::lock_guard guard(lock);
            if (!switches.empty()) break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    std::lock_guard guard(lock);
    EXPECT_EQ(switches, (std::vector<std::pair<std::string, int>>{{opened.address, 1}}));
    relay.close(opened.address);
}

TEST_F(LiveRelayTest, AnswersOnlyAddressesWithItsSecret) {
    const Opened opened = open(serve("index.m3u8", live_playlist(0, 2)));
    ASSERT_EQ(opened.kind, Opened::Kind::Relay);
    const std::string port_and_secret = opened.address.substr(0, opened.address.rfind('/') + 1);
    for (const std::string& address : {opened.address.substr(0, opened.address.find('/', 7)) + "/wrong/" +
                                           opened.address.substr(opened.address.rfind('/') + 1),
                                       port_and_secret + "unknown.ts"}) {
        const int status = run_sync([&]() -> asio::awaitable<int> {
            shell::http::Request request{"GET", address, {}, "", nullptr};
            shell::http::Response response = co_await client.send(std::move(request));
            co_return response.status();
        }());
        EXPECT_EQ(status, 404) << address;
    }
}
