// The live relay: what it reads from playlists, and the endless MPEG-TS answer it sends for a
// live playlist served by a real HTTP server over ffmpeg-made segments.
#include <gtest/gtest.h>

#include <thread>

#include "../support/hls_media.hpp"
#include "../support/run_sync.hpp"
#include "../support/test_server.hpp"
#include "live/live_relay.hpp"
#include "live/media_window.hpp"
#include "shell/http.hpp"

using namespace kelvo::live;
using kelvo::testing::HlsMedia;
using kelvo::testing::run_sync;
using kelvo::testing::TestServer;
using shell::http::Url;

namespace {

const Url kBase("http://cdn.example/live/index.m3u8");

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

TEST(LiveMediaWindow, ReadsWhatTheRelayNeeds) {
    const MediaWindow window = read_media_window(
        "#EXTM3U\n#EXT-X-TARGETDURATION:6\n#EXT-X-MEDIA-SEQUENCE:41\n#EXTINF:6,\na.ts\n#EXTINF:6,\n/b.ts?x=1\n", kBase);
    EXPECT_EQ(window.first_sequence, 41U);
    EXPECT_EQ(window.target_duration, std::chrono::seconds(6));
    EXPECT_EQ(window.segments,
              (std::vector<std::string>{"http://cdn.example/live/a.ts", "http://cdn.example/b.ts?x=1"}));
    EXPECT_FALSE(window.ended);
    EXPECT_FALSE(window.needs_player);

    struct Case {
        const char* text;
        bool ended;
        bool needs_player;
    };
    const Case cases[] = {
        {"#EXTM3U\n#EXTINF:4,\na.ts\n#EXT-X-ENDLIST\n", true, false},
        {"#EXTM3U\n#EXT-X-MAP:URI=\"init.mp4\"\n#EXTINF:4,\na.m4s\n", false, true},
        {"#EXTM3U\n#EXTINF:4,\na.m4s\n", false, true},
        {"#EXTM3U\n#EXT-X-KEY:METHOD=AES-128,URI=\"k\"\n#EXTINF:4,\na.ts\n", false, true},
        {"#EXTM3U\n#EXT-X-KEY:METHOD=NONE\n#EXTINF:4,\na.ts\n", false, false},
    };
    for (const Case& c : cases) {
        const MediaWindow read = read_media_window(c.text, kBase);
        EXPECT_EQ(read.ended, c.ended) << c.text;
        EXPECT_EQ(read.needs_player, c.needs_player) << c.text;
    }
}

TEST(LiveMediaWindow, ReadsTheMastersVariantsAndSeparateAudio) {
    const std::string master =
        "#EXTM3U\n"
        "#EXT-X-MEDIA:TYPE=AUDIO,GROUP-ID=\"a\",NAME=\"English\",URI=\"audio/en.m3u8\"\n"
        "#EXT-X-STREAM-INF:BANDWIDTH=2500000,RESOLUTION=1280x720,CODECS=\"avc1.64001f,mp4a.40.2\"\n"
        "hd/index.m3u8\n"
        "#EXT-X-STREAM-INF:RESOLUTION=640x360,BANDWIDTH=800000\n"
        "sd/index.m3u8\n";
    ASSERT_TRUE(is_master_playlist(master));
    const auto variants = read_variants(master, kBase);
    ASSERT_EQ(variants.size(), 2U);
    EXPECT_EQ(variants[0].url, "http://cdn.example/live/hd/index.m3u8");
    EXPECT_EQ(variants[0].bandwidth, 2500000U);
    EXPECT_EQ(variants[0].height, 720);
    EXPECT_EQ(variants[1].bandwidth, 800000U);
    EXPECT_EQ(variants[1].height, 360);
    EXPECT_TRUE(has_separate_audio(master));
    EXPECT_EQ(smallest_variant(variants), 1);
    EXPECT_EQ(smallest_variant({{"a", 300000, 234}, {"b", 900000, 540}, {"c", 600000, 360}}), 2);
    EXPECT_EQ(smallest_variant({{"a", 300000, 234}, {"b", 200000, 180}}), 1);
    // Audio renditions inside the variant's own segments name no playlist of their own.
    EXPECT_FALSE(has_separate_audio("#EXTM3U\n#EXT-X-MEDIA:TYPE=AUDIO,GROUP-ID=\"a\",NAME=\"Main\",DEFAULT=YES\n"));
}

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
