#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "recording/playlist.hpp"

using namespace kelvo::recording;
using shell::http::Url;

namespace {

std::string fixture(const std::string& name) {
    std::ifstream in(std::string(KELVO_FIXTURES_DIR) + "/hls/" + name, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

std::vector<std::string> segments(std::string_view text, const char* base = "http://cdn.example/live/x/index.m3u8") {
    std::vector<std::string> texts;
    for (const Url& url : collect_segment_urls(text, Url(base))) texts.push_back(url.text());
    return texts;
}

}  // namespace

TEST(RecordingPlaylist, RealMediaPlaylistsGiveTheirSegmentsInOrder) {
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

TEST(RecordingPlaylist, RealMasterPlaylistsGiveTheirFirstVariant) {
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
    EXPECT_EQ(first_variant_line("#EXTM3U\n#EXT-X-STREAM-INF:BANDWIDTH=1\n \n"), std::nullopt);
}

TEST(RecordingPlaylist, LinesEndAtLineFeedsAndAreTrimmed) {
    const std::vector<std::string> lf = segments("#EXTM3U\na.ts\n\n   \n  #EXTINF:1,\n\tb.ts \n");
    EXPECT_EQ(segments("#EXTM3U\r\na.ts\r\n\r\n   \r\n  #EXTINF:1,\r\n\tb.ts \r\n"), lf);
    EXPECT_EQ(lf, (std::vector<std::string>{"http://cdn.example/live/x/a.ts", "http://cdn.example/live/x/b.ts"}));
    EXPECT_TRUE(segments("#EXTM3U\ra.ts\rb.ts").empty());  // CR alone ends no line
    EXPECT_EQ(segments("\xC2\xA0"
                       "c.ts\xE3\x80\x80"),
              std::vector<std::string>{"http://cdn.example/live/x/c.ts"});
    EXPECT_EQ(segments("a b.ts\nhttp://[::1/broken.ts\nhttps://other.example/s.ts\na b.ts"),
              (std::vector<std::string>{"http://cdn.example/live/x/a%20b.ts", "https://other.example/s.ts",
                                        "http://cdn.example/live/x/a%20b.ts"}));
}

TEST(RecordingPlaylist, RecognisesFragmentedMp4Segments) {
    const std::pair<const char*, bool> cases[] = {
        {"http://h/a.M4S", true},      {"http://h/a.m4s?t=1", true}, {"http://h/a.mp4", true},
        {"http://h/a.mp4?t=1", false}, {"http://h/a.m4s#f", false},  {"http://h/a.ts", false},
    };
    for (const auto& [url, expected] : cases) EXPECT_EQ(is_fmp4_segment_url(url), expected) << url;
}
