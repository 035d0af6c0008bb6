#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <cstdio>
#include <thread>

#include "recording_harness.hpp"

using kelvo::testing::HlsMedia;
using kelvo::testing::RecordingApp;
using shell::Json;

namespace {

class RecordingTask : public ::testing::Test {
protected:
    RecordingApp app;

    std::string file(const std::string& id) { return HlsMedia::read(app.folder() / (id + ".ts")); }

    Json error_of(const std::string& id, const std::string& url) {
        app.run_task(id, url);
        return app.finished(id)["error"];
    }
};

std::string ffprobe(const std::filesystem::path& path, const char* entry) {
    const std::string command = "ffprobe -v error -show_entries format=" + std::string(entry) +
                                " -of default=noprint_wrappers=1:nokey=1 '" + path.string() + "'";
    FILE* pipe = popen(command.c_str(), "r");
    char buffer[256] = {};
    const bool read = std::fgets(buffer, sizeof buffer, pipe) != nullptr;
    pclose(pipe);
    std::string text = read ? buffer : "";
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
}

}  // namespace

TEST_F(RecordingTask, FollowsTheMasterToItsFirstVariantAndWritesEverySegment) {
    app.run_task("vod", app.server().url("/files/vod/master.m3u8"));
    EXPECT_EQ(app.finished("vod"), (Json{{"recordingId", "vod"}, {"status", "completed"}, {"error", nullptr}}));
    const auto progress = app.progress_of("vod");
    ASSERT_EQ(progress.size(), static_cast<std::size_t>(HlsMedia::kSegments));
    std::uint64_t total = 0;
    for (int i = 0; i < HlsMedia::kSegments; ++i) {
        total += HlsMedia::get().segment(i).size();
        EXPECT_EQ(progress[i], (Json{{"recordingId", "vod"}, {"segmentCount", i + 1}, {"bytesWritten", total}}));
    }
    EXPECT_EQ(file("vod"), HlsMedia::get().segments());
    const auto path = app.folder() / "vod.ts";
    EXPECT_EQ(ffprobe(path, "format_name"), "mpegts");
    EXPECT_NEAR(std::stod(ffprobe(path, "duration")), HlsMedia::kSegments, 0.5);
}

TEST_F(RecordingTask, FollowsALiveWindowUntilItsListEnds) {
    // Two segments at first, one more per poll, three at most in the window, then the end-list.
    app.run_task("live", app.server().url("/live/vod/index.m3u8?window=3&initial=2&step=1"));
    EXPECT_EQ(app.finished("live")["status"], "completed");
    EXPECT_EQ(app.progress_of("live").size(), static_cast<std::size_t>(HlsMedia::kSegments));
    EXPECT_EQ(file("live"), HlsMedia::get().segments());
}

TEST_F(RecordingTask, ResolvesRelativeLinesAgainstTheUrlThatAnswered) {
    for (const char* target : {"/files/vod/index.m3u8", "/files/vod/master.m3u8"}) {
        const std::string id = std::string("redirected") + (target[11] == 'i' ? "-media" : "-master");
        app.run_task(id, app.server().url(std::string("/redirect?to=") + target));
        EXPECT_EQ(app.finished(id)["status"], "completed") << target;
        EXPECT_EQ(file(id), HlsMedia::get().segments()) << target;
    }
}

TEST_F(RecordingTask, SendsTheJobUserAgentAndTheUrlsCredentialsWithEveryRequest) {
    // The "segment" is the server's echo of the request, so the file shows what was sent.
    app.serve("echo.m3u8", "/echo\n#EXT-X-ENDLIST\n");
    app.run_task("echoed",
                 "http://us%40er:pw@127.0.0.1:" + std::to_string(app.server().port()) + "/files/custom/echo.m3u8");
    EXPECT_EQ(app.finished("echoed")["status"], "completed");
    const Json request = Json::parse(file("echoed"));
    EXPECT_EQ(request["path"], "/echo");
    EXPECT_EQ(request["headers"]["user-agent"], "IPTVSmartersPro/3.1.5 (Linux; Android 12)");
    EXPECT_EQ(request["headers"]["authorization"], "Basic dXNAZXI6cHc=");  // us@er:pw
}

TEST_F(RecordingTask, WritesEachSegmentUrlOnceAndCountsEmptyBodies) {
    const std::string empty = app.server().url("/body?hex=");
    app.run_task("repeats", app.serve("repeats.m3u8", "#EXTM3U\n../vod/seg000.ts\r\n../vod/seg000.ts\n  \n" + empty +
                                                          "\n../vod/seg000.ts?again\n#EXT-X-ENDLIST\n"));
    EXPECT_EQ(app.finished("repeats")["status"], "completed");
    const auto progress = app.progress_of("repeats");
    ASSERT_EQ(progress.size(), 3u);
    EXPECT_EQ(progress[1]["bytesWritten"], progress[0]["bytesWritten"]);
    EXPECT_EQ(file("repeats"), HlsMedia::get().segment(0) + HlsMedia::get().segment(0));
}

TEST_F(RecordingTask, AnEmptyEndedListCompletesWithAnEmptyFile) {
    app.run_task("empty", app.serve("empty.m3u8", "#EXTM3U\n#EXT-X-ENDLIST\n"));
    EXPECT_EQ(app.finished("empty")["status"], "completed");
    EXPECT_TRUE(std::filesystem::exists(app.folder() / "empty.ts"));
    EXPECT_EQ(file("empty"), "");
}

TEST_F(RecordingTask, DecodesAPlaylistByItsDeclaredCharset) {
    std::filesystem::copy_file(HlsMedia::get().root() / "vod" / "seg001.ts",
                               HlsMedia::get().root() / "custom" / "caf\xC3\xA9.ts",
                               std::filesystem::copy_options::overwrite_existing);
    std::string hex;
    for (const unsigned char c : "#EXTM3U\n" + app.server().url("/files/custom/caf\xE9.ts") + "\n#EXT-X-ENDLIST\n") {
        char pair[3];
        std::snprintf(pair, sizeof pair, "%02x", c);
        hex += pair;
    }
    app.run_task("latin1", app.server().url("/body?ct=application/vnd.apple.mpegurl;%20charset=iso-8859-1&hex=" + hex));
    EXPECT_EQ(app.finished("latin1")["status"], "completed");
    EXPECT_EQ(file("latin1"), HlsMedia::get().segment(1));
}

TEST_F(RecordingTask, ReportsEveryFailureWithItsStepsText) {
    const std::string origin = app.server().origin();
    const std::string port = std::to_string(app.server().port());
    const std::pair<std::string, std::string> cases[] = {
        {origin + "/status/404", "Server returned status 404 Not Found"},
        {origin + "/status/599", "Server returned status 599 <unknown status code>"},
        {"http://user:secret@127.0.0.1:1/live.m3u8",
         "Request failed: error sending request for url (http://127.0.0.1:1/live.m3u8)"},
        {"ftp://127.0.0.1/live.m3u8", "Request failed: builder error for url (ftp://127.0.0.1/live.m3u8)"},
        {"not a url", "Request failed: builder error"},
        {origin + "/chain/11", "Request failed: error following redirect for url (" + origin + "/chain/1)"},
        {origin + "/cut", "Failed to read response: error decoding response body"},
        {app.serve("no-variant.m3u8", "#EXTM3U\n#EXT-X-STREAM-INF:BANDWIDTH=1\n\n# only tags\n"),
         "Master playlist listed no variant streams."},
        {app.serve("bad-variant.m3u8", "#EXT-X-STREAM-INF:BANDWIDTH=1\nhttp://[::1/v.m3u8\n"),
         "Could not resolve variant stream URL."},
        {app.serve("seg404.m3u8", "../vod/seg000.ts\n" + origin + "/status/404\n"),
         "Segment request returned status 404 Not Found"},
        {app.serve("segcut.m3u8", "../vod/seg000.ts\n" + origin + "/cut?sent=3000000\n"),
         "Failed to download segment: error decoding response body"},
        {app.serve("segdown.m3u8", "http://u:p@127.0.0.1:1/seg.ts\n"),
         "Segment request failed: error sending request for url (http://127.0.0.1:1/seg.ts)"},
        {app.serve("fmp4.m3u8", "../vod/seg000.ts\n../fmp4/seg0.m4s\n"),
         "This channel uses a segment format (fMP4) recording doesn't support yet."},
        {origin + "/files/fmp4/index.m3u8", "This channel uses a segment format (fMP4) recording doesn't support yet."},
    };
    int n = 0;
    for (const auto& [url, message] : cases) EXPECT_EQ(error_of("case" + std::to_string(n++), url), message) << url;
    // A failure keeps what was written before it, and only whole segments: the part of the
    // segment that broke off halfway is cut from the file again.
    EXPECT_EQ(file("case9"), HlsMedia::get().segment(0));
    EXPECT_EQ(file("case10"), HlsMedia::get().segment(0));
    EXPECT_EQ(app.progress_of("case12").size(), 1u);
}

TEST_F(RecordingTask, AFailureShowsNoneOfTheAccountSecretsOfItsAddress) {
    // The path form of a panel's M3U export, and a secret of the address's query that comes
    // back in another place of a segment's address.
    const std::pair<std::string, std::string> cases[] = {
        {"http://127.0.0.1:9/someuser/S3cretPass/1234",
         "Request failed: error sending request for url (http://127.0.0.1:9/***/***/1234)"},
        {app.serve("elsewhere.m3u8", "http://127.0.0.1:1/media/hls/S3cret%2FPass/seg.ts\n") + "?pass=S3cret/Pass",
         "Segment request failed: error sending request for url (http://127.0.0.1:1/media/hls/***/seg.ts)"},
    };
    int n = 0;
    for (const auto& [url, message] : cases) EXPECT_EQ(error_of("secret" + std::to_string(n++), url), message) << url;
}

TEST_F(RecordingTask, WritesOnlyRegularFilesDirectlyInsideTheRecordingsFolder) {
    const std::string url = app.server().url("/files/vod/index.m3u8");
    std::filesystem::create_symlink("/etc/hostname", app.folder() / "link.ts");
    std::filesystem::create_directory(app.folder() / "sub");
    const std::pair<std::string, std::string> cases[] = {
        {(app.data_home() / "outside.ts").string(), "the path is not directly inside the recordings folder"},
        {(app.folder() / "sub" / ".." / ".." / "up.ts").string(),
         "the path is not directly inside the recordings folder"},
        {(app.folder() / "sub" / "deeper.ts").string(), "the path is not directly inside the recordings folder"},
        {"relative.ts", "the path is not directly inside the recordings folder"},
        {(app.folder() / "link.ts").string(), "the path is not a regular file"},
        {(app.folder() / "sub").string(), "the path is not a regular file"},
        {(app.folder() / "nul").string() + std::string("\0.ts", 4), "the path contains a NUL character"},
    };
    int n = 0;
    for (const auto& [path, cause] : cases) {
        const std::string id = "refused" + std::to_string(n++);
        app.run_task(id, url, path);
        EXPECT_EQ(app.finished(id)["error"], "Could not create output file: " + cause) << path;
        EXPECT_TRUE(app.progress_of(id).empty());
    }
    EXPECT_FALSE(std::filesystem::exists(app.data_home() / "outside.ts"));

    std::filesystem::remove_all(app.folder());
    app.run_task("no-folder", url, (app.folder() / "x.ts").string());
    EXPECT_EQ(app.finished("no-folder")["error"],
              "Could not create output file: No such file or directory (os error 2)");
}

TEST_F(RecordingTask, AFailedWriteIsAnErrorNeverACompletion) {
    // A file-size limit below one segment: the write fails after the last segment was taken,
    // and only the flush before "completed" can report it.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit original{};
    getrlimit(RLIMIT_FSIZE, &original);
    rlimit small = original;
    small.rlim_cur = 1000;
    setrlimit(RLIMIT_FSIZE, &small);
    app.run_task("full", app.serve("one.m3u8", "../vod/seg000.ts\n#EXT-X-ENDLIST\n"));
    const Json finished = app.finished("full");
    setrlimit(RLIMIT_FSIZE, &original);
    EXPECT_EQ(finished["status"], "error");
    EXPECT_EQ(finished["error"], "Failed to write segment: File too large (os error 27)");
}

TEST_F(RecordingTask, AStopEndsTheJobAtOnceEvenWhileTheServerStalls) {
    const std::string origin = app.server().origin();
    const std::pair<std::string, std::string> sources[] = {
        {"stalled-playlist", origin + "/stall-head"},
        {"stalled-segment", app.serve("stall.m3u8", "../vod/seg000.ts\n" + origin + "/stall-body\n")},
        {"stalled-head", app.serve("stall-head.m3u8", "../vod/seg000.ts\n" + origin + "/stall-head\n")},
    };
    for (const auto& [id, url] : sources) {
        auto stop = app.run_task(id, url);
        if (id != "stalled-playlist") app.wait_for_progress(id, 1);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        const auto raised = std::chrono::steady_clock::now();
        stop->store(true);
        EXPECT_EQ(app.finished(id), (Json{{"recordingId", id}, {"status", "stopped"}, {"error", nullptr}}));
        EXPECT_LT(std::chrono::steady_clock::now() - raised, std::chrono::seconds(2)) << id;
    }
    EXPECT_EQ(file("stalled-segment"), HlsMedia::get().segment(0));
}

TEST_F(RecordingTask, AStopDuringThePauseEndsItWithoutAnotherFetch) {
    const std::string url = app.serve("pause.m3u8", "../vod/seg000.ts\n");
    auto stop = app.run_task("paused", url, (app.folder() / "paused.ts").string(), std::chrono::milliseconds(700));
    app.wait_for_progress("paused", 1);
    stop->store(true);
    EXPECT_EQ(app.finished("paused")["status"], "stopped");
    EXPECT_EQ(app.requests_for("/files/custom/pause.m3u8"), 1);
    EXPECT_EQ(file("paused"), HlsMedia::get().segment(0));
}

TEST_F(RecordingTask, AStopBeforeTheFirstCycleLeavesAnEmptyFileAndFetchesNothing) {
    const std::string url = app.serve("never.m3u8", "../vod/seg000.ts\n");
    app.run_task("early", url, (app.folder() / "early.ts").string(), std::chrono::milliseconds(50),
                 std::make_shared<std::atomic<bool>>(true));
    EXPECT_EQ(app.finished("early")["status"], "stopped");
    EXPECT_TRUE(std::filesystem::exists(app.folder() / "early.ts"));
    EXPECT_EQ(file("early"), "");
    EXPECT_EQ(app.requests_for("/files/custom/never.m3u8"), 0);
}

TEST_F(RecordingTask, RecordsALiveStreamThatFfmpegIsStillMaking) {
    // ffmpeg in real time, one-second segments, the end-list when it stops. The window keeps all
    // four, so a busy machine that polls a few seconds late still sees every segment.
    const auto dir = HlsMedia::get().root() / "reallive";
    std::filesystem::create_directories(dir);
    const pid_t ffmpeg = fork();
    if (ffmpeg == 0) {
        execlp("ffmpeg", "ffmpeg", "-v", "error", "-re", "-f", "lavfi", "-i", "testsrc=size=160x90:rate=25", "-t", "4",
               "-c:v", "libx264", "-preset", "ultrafast", "-g", "25", "-f", "hls", "-hls_time", "1", "-hls_list_size",
               "6", "-hls_flags", "temp_file", "-hls_segment_filename", (dir / "seg%03d.ts").c_str(),
               (dir / "index.m3u8").c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    while (!std::filesystem::exists(dir / "index.m3u8")) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    app.run_task("real-live", app.server().url("/files/reallive/index.m3u8"), (app.folder() / "real-live.ts").string(),
                 std::chrono::milliseconds(200));
    EXPECT_EQ(app.finished("real-live")["status"], "completed");
    int status = 0;
    waitpid(ffmpeg, &status, 0);
    ASSERT_EQ(status, 0);

    std::string made;
    int segments = 0;
    for (char name[16]; std::snprintf(name, sizeof name, "seg%03d.ts", segments), std::filesystem::exists(dir / name);
         ++segments)
        made += HlsMedia::read(dir / name);
    EXPECT_GE(segments, 4);
    EXPECT_EQ(app.progress_of("real-live").size(), static_cast<std::size_t>(segments));
    EXPECT_EQ(file("real-live"), made);
    EXPECT_NEAR(std::stod(ffprobe(app.folder() / "real-live.ts", "duration")), 4.0, 0.5);
}
