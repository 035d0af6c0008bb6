/*
 * Tests the HLS playlist readers in `hls/playlist.hpp` against real playlists in the fixtures
 * folder and against small inline texts. Segment lists are resolved against a base URL and
 * compared as URL text. Master playlists are checked both as their raw first variant line and as
 * parsed variants with bandwidth and height. Live media playlists are read into a window of
 * sequence, durations and flags.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "hls/playlist.hpp"

using namespace kelvo::hls;
using shell::http::Url;

namespace {

const Url kBase("http://cdn.example/live/index.m3u8");

// Reads in binary so that CR LF line endings reach the parser unchanged.
std::string fixture(const std::string& name) {
    std::ifstream in(std::string(KELVO_FIXTURES_DIR) + "/hls/" + name, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The default base sits in `/live/x/`, one folder below `kBase`, so expected URLs show that
// relative lines resolve next to the playlist itself.
std::vector<std::string> segments(std::string_view text, const char* base = "http://cdn.example/live/x/index.m3u8") {
    std::vector<std::string> texts;
    for (const Url& url : collect_segment_urls(text, Url(base))) texts.push_back(url.text());
    return texts;
}

}  // namespace

// A null first or last checks only the count. The byte-range fixture names one file for every
// segment, so its first and last match. The encrypted one lists absolute URLs on another host,
// which are kept as they stand.
TEST(HlsPlaylist, RealMediaPlaylistsGiveTheirSegmentsInOrder) {
    struct Case {
        const char* file;
        std::size_t count;
        const char* first;
        const char* last;
    };
    const Case cases[] = {
        {"apple_bipbop_gear1_prog_index.m3u8", 64, "http://cdn.example/live/x/fileSequence0.ts",
         "http://cdn.example/live/x/fileSequence63.ts"},
        {"apple_bipbop_gear1_iframe_index.m3u8", 155, "http://cdn.example/live/x/fileSequence0.ts",
         "http://cdn.example/live/x/fileSequence62.ts"},
        {"videojs_byteRange.m3u8", 17, "http://cdn.example/live/x/hls_450k_video.ts",
         "http://cdn.example/live/x/hls_450k_video.ts"},
        {"videojs_encrypted.m3u8", 6, "http://media.example.com/fileSequence52-A.ts",
         "http://media.example.com/fileSequence53-B.ts"},
        {"neulion_live_pdt_comment.m3u8", 6, "http://cdn.example/live/x/3y7ZyvdpWu_hd_800_20181205234156_042.ts",
         "http://cdn.example/live/x/3y7ZyvdpWu_hd_800_20181205234246_042.ts"},
        {"hlsjs2875_live_discontinuity.m3u8", 5, "http://cdn.example/live/x/index-15.ts",
         "http://cdn.example/live/x/index-115740.ts"},
        {"videojs_discontinuity.m3u8", 9, "http://cdn.example/live/x/001.ts", "http://cdn.example/live/x/009.ts"},
        {"livepeer_live_sliding.m3u8", 5, nullptr, nullptr},
    };
    // The count is asserted before `front()` and `back()` so that an empty result never reaches
    // them.
    for (const auto& c : cases) {
        const auto urls = segments(fixture(c.file));
        ASSERT_EQ(urls.size(), c.count) << c.file;
        if (c.first) {
            EXPECT_EQ(urls.front(), c.first) << c.file;
        }
        if (c.last) {
            EXPECT_EQ(urls.back(), c.last) << c.file;
        }
    }
}

// The expected values are the lines exactly as written after the stream line, unresolved and with
// any query kept.
TEST(HlsPlaylist, RealMasterPlaylistsGiveTheirFirstVariant) {
    const std::pair<const char*, const char*> cases[] = {
        {"apple_bipbop_variants_master.m3u8", "gear1/prog_index.m3u8"},
        {"apple_bipbopall_old_master.m3u8", "bipbop1/prog_index.m3u8"},
        {"grafov_wowza_master.m3u8", "chunklist-b300000.m3u8?wowzasessionid=1359287668"},
        {"streamlink_master_audio_subs.m3u8", "video/250kbit.m3u8"},
    };
    for (const auto& [file, variant] : cases) {
        const std::string text = fixture(file);
        EXPECT_NE(text.find("#EXT-X-STREAM-INF"), std::string::npos) << file;
        EXPECT_EQ(first_variant_line(text), variant) << file;
    }
    // A stream line followed only by a blank line gives no variant.
    EXPECT_EQ(first_variant_line("#EXTM3U\n#EXT-X-STREAM-INF:BANDWIDTH=1\n \n"), std::nullopt);
}

// LF and CR LF texts must give the same two segments, with tags, blank lines and surrounding
// whitespace dropped.
TEST(HlsPlaylist, LinesEndAtLineFeedsAndAreTrimmed) {
    const std::vector<std::string> lf = segments("#EXTM3U\na.ts\n\n   \n  #EXTINF:1,\n\tb.ts \n");
    EXPECT_EQ(segments("#EXTM3U\r\na.ts\r\n\r\n   \r\n  #EXTINF:1,\r\n\tb.ts \r\n"), lf);
    EXPECT_EQ(lf, (std::vector<std::string>{"http://cdn.example/live/x/a.ts", "http://cdn.example/live/x/b.ts"}));
    // With no line feed the whole text is one line starting with `#EXTM3U`, so it yields nothing.
    EXPECT_TRUE(segments("#EXTM3U\ra.ts\rb.ts").empty());  // CR alone ends no line
    EXPECT_EQ(segments("\xC2\xA0"
                       "c.ts\xE3\x80\x80"),
              std::vector<std::string>{"http://cdn.example/live/x/c.ts"});
    // A space is percent-encoded, a line that does not parse as a URL is skipped, and a repeated
    // entry is kept twice.
    EXPECT_EQ(segments("a b.ts\nhttp://[::1/broken.ts\nhttps://other.example/s.ts\na b.ts"),
              (std::vector<std::string>{"http://cdn.example/live/x/a%20b.ts", "https://other.example/s.ts",
                                        "http://cdn.example/live/x/a%20b.ts"}));
}

// The extension match ignores case. A query is allowed after `.m4s` but not after `.mp4`, and a
// fragment rejects either.
TEST(HlsPlaylist, RecognisesFragmentedMp4Segments) {
    const std::pair<const char*, bool> cases[] = {
        {"http://h/a.M4S", true},      {"http://h/a.m4s?t=1", true}, {"http://h/a.mp4", true},
        {"http://h/a.mp4?t=1", false}, {"http://h/a.m4s#f", false},  {"http://h/a.ts", false},
    };
    for (const auto& [url, expected] : cases) EXPECT_EQ(is_fmp4_segment_url(url), expected) << url;
}

// EXTINF durations become milliseconds: `5.005` gives 5005 ms, and the title after the comma is
// ignored.
TEST(HlsPlaylist, ReadsTheWindowOfALivePlaylist) {
    const MediaWindow window = read_media_window(
        "#EXTM3U\n#EXT-X-TARGETDURATION:6\n#EXT-X-MEDIA-SEQUENCE:41\n#EXTINF:6,\na.ts\n#EXTINF:5.005,title\n/"
        "b.ts?x=1\n",
        kBase);
    EXPECT_EQ(window.first_sequence, 41U);
    EXPECT_EQ(window.target_duration, std::chrono::seconds(6));
    ASSERT_EQ(window.segments.size(), 2U);
    EXPECT_EQ(window.segments[0].url.text(), "http://cdn.example/live/a.ts");
    EXPECT_EQ(window.segments[1].url.text(), "http://cdn.example/b.ts?x=1");
    EXPECT_EQ(window.segments[0].duration, std::chrono::milliseconds(6000));
    EXPECT_EQ(window.segments[1].duration, std::chrono::milliseconds(5005));
    EXPECT_FALSE(window.ended);
    EXPECT_FALSE(window.needs_player);

    struct Case {
        const char* text;
        bool ended;
        bool needs_player;
    };
    // ENDLIST alone sets `ended`. An EXT-X-MAP, an `.m4s` segment or an AES-128 key each set
    // `needs_player`, while METHOD=NONE does not.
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

TEST(HlsPlaylist, ReadsTheMastersVariantsAndSeparateAudio) {
    // The second variant lists RESOLUTION before BANDWIDTH, so attribute order must not matter;
    // height is the number after the `x`.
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
    // Heights 234, 540 and 360 give index 2 rather than index 0, which has the lowest bandwidth.
    // With heights 234 and 180 the answer is index 1.
    EXPECT_EQ(smallest_variant({{"a", 300000, 234}, {"b", 900000, 540}, {"c", 600000, 360}}), 2);
    EXPECT_EQ(smallest_variant({{"a", 300000, 234}, {"b", 200000, 180}}), 1);
    // Audio renditions inside the variant's own segments name no playlist of their own.
    EXPECT_FALSE(has_separate_audio("#EXTM3U\n#EXT-X-MEDIA:TYPE=AUDIO,GROUP-ID=\"a\",NAME=\"Main\",DEFAULT=YES\n"));
}
