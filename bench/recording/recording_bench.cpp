// Recording benchmark: the recorder against `ffmpeg -c copy` and against plain curl fetching
// the same segments, on one ffmpeg-made 120-segment VOD playlist from a local server, in one
// run. Each tool runs in a child process of its own, so its wall time and peak resident memory
// are its own. The recorder is timed as a whole process (its start included) and as the job
// alone in the running program (start command to finished event), as a user's recording runs.
// It also records the first 30 segments alone, to show whether its memory grows with the
// length of a recording, and 20 recordings of the list at once.
//
//   recording_bench
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "child_run.hpp"
#include "folder_server.hpp"
#include "job_child.hpp"
#include "jobs/registries.hpp"

namespace fs = std::filesystem;
using kelvo::bench::Run;
using kelvo::bench::run_child;
using kelvo::bench::run_job_child;

namespace {

constexpr int kSegments = 120;
constexpr int kShortSegments = 30;
// Recordings at once in one process, for the memory comparison with a single one.
constexpr int kConcurrent = 20;
constexpr int kRounds = 3;

std::string read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// 120 one-second MPEG-TS segments of 720p video at 8 Mbit/s, kept between runs.
fs::path make_media() {
    const fs::path media = fs::temp_directory_path() / "kelvo-recording-bench-media";
    if (fs::exists(media / "index.m3u8")) return media;
    fs::create_directories(media);
    const std::string command =
        "ffmpeg -v error -y -f lavfi -i testsrc2=size=1280x720:rate=25 -t " + std::to_string(kSegments) +
        " -c:v libx264 -preset ultrafast -b:v 8M -g 25 -keyint_min 25 -sc_threshold 0 -f hls -hls_time 1"
        " -hls_list_size 0 -hls_segment_filename " +
        (media / "seg%03d.ts").string() + " " + (media / "index.m3u8").string();
    std::printf("making the media with ffmpeg (once)...\n");
    if (std::system(command.c_str()) != 0) std::exit(1);
    // The same list cut after its first segments, for the memory comparison.
    std::ifstream full(media / "index.m3u8");
    std::ofstream cut(media / "short.m3u8");
    int segments = 0;
    for (std::string line; std::getline(full, line) && segments < kShortSegments;) {
        cut << line << "\n";
        if (!line.empty() && line[0] != '#') ++segments;
    }
    cut << "#EXT-X-ENDLIST\n";
    return media;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 6 && std::string(argv[1]) == "--record")
        return kelvo::bench::run_job<kelvo::RecordingState>(
            {"start_recording", "recording-finished", argv[3], argv[4], argv[5], std::atoi(argv[2])});

    const fs::path media = make_media();
    std::fflush(stdout);
    std::vector<std::string> segment_names;
    for (int i = 0; i < kSegments; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "seg%03d.ts", i);
        segment_names.push_back(name);
    }
    kelvo::bench::FolderServer server(media);
    const std::string origin = "http://127.0.0.1:" + std::to_string(server.port()) + "/";

    char pattern[] = "/tmp/kelvo-recording-bench-XXXXXX";
    const fs::path work = mkdtemp(pattern);
    const fs::path data_home = work / "data";
    const fs::path folder = data_home / "com.brunmoltexar.kelvo" / "recordings";
    fs::create_directories(folder);
    const std::string self = fs::read_symlink("/proc/self/exe");
    const fs::path by_recorder = folder / "recorder.ts", by_short = folder / "short.ts", by_many = folder / "many.ts";
    const fs::path by_ffmpeg = work / "ffmpeg.ts", by_curl = work / "curl.ts";

    std::vector<std::string> curl = {"curl", "-s", origin + "index.m3u8", "-o", "/dev/null"};
    for (const auto& name : segment_names) curl.push_back(origin + name);
    const auto record = [&](int copies, const std::string& list, const fs::path& output) {
        return run_job_child({self, "--record", std::to_string(copies), origin + list, data_home, output});
    };
    std::vector<Run> recorders, ffmpegs, curls, short_recorders, many;
    for (int round = 0; round < kRounds; ++round) {
        recorders.push_back(record(1, "index.m3u8", by_recorder));
        ffmpegs.push_back(run_child(
            {"ffmpeg", "-v", "error", "-y", "-i", origin + "index.m3u8", "-c", "copy", "-f", "mpegts", by_ffmpeg}));
        curls.push_back(run_child(curl, by_curl));
        short_recorders.push_back(record(1, "short.m3u8", by_short));
        many.push_back(record(kConcurrent, "index.m3u8", by_many));
    }
    using kelvo::bench::median;
    const Run recorder = median(recorders), ffmpeg = median(ffmpegs), plain_curl = median(curls),
              short_recorder = median(short_recorders), many_recorders = median(many);
    // Only now the segments are read here: a big parent would inflate every child's peak.
    std::string expected;
    for (const auto& name : segment_names) expected += read(media / name);
    if (read(by_recorder) != expected || read(by_curl) != expected) {
        std::fprintf(stderr, "a recording differs from the segments\n");
        return 1;
    }

    const double mib = static_cast<double>(expected.size()) / (1024 * 1024);
    const auto line = [&](const char* name, double seconds, long peak_kib) {
        std::printf("  %-44s %7.3f s %8.1f MiB/s %8.1f MiB peak\n", name, seconds, mib / seconds, peak_kib / 1024.0);
    };
    std::printf("%d-segment VOD playlist, %.1f MiB, from a local server; median of %d runs each, alternating\n",
                kSegments, mib, kRounds);
    line("recorder, whole process", recorder.seconds, recorder.peak_kib);
    line("recorder, the job in the running program", recorder.job_seconds, recorder.peak_kib);
    line("ffmpeg -c copy", ffmpeg.seconds, ffmpeg.peak_kib);
    line("curl (playlist + segments)", plain_curl.seconds, plain_curl.peak_kib);
    // The headline sets the whole recorder process against the whole reference process; the
    // job alone in the running program stands beside it.
    std::printf(
        "time ratio recorder/ffmpeg, whole process against whole process: %.2f (goal <= 1); the job alone %.2f\n",
        recorder.seconds / ffmpeg.seconds, recorder.job_seconds / ffmpeg.seconds);
    std::printf(
        "time ratio recorder/curl,   whole process against whole process: %.2f (goal <= 1.3); the job alone %.2f\n",
        recorder.seconds / plain_curl.seconds, recorder.job_seconds / plain_curl.seconds);
    std::printf("recorder, %d segments: whole process %.3f s, job %.3f s\n", kShortSegments, short_recorder.seconds,
                short_recorder.job_seconds);
    std::printf("recorder peak memory, %d segments: %.1f MiB; %d segments: %.1f MiB (growth %+.1f MiB)\n",
                kShortSegments, short_recorder.peak_kib / 1024.0, kSegments, recorder.peak_kib / 1024.0,
                (recorder.peak_kib - short_recorder.peak_kib) / 1024.0);
    std::printf(
        "%d recordings at once: job %.3f s, %.1f MiB peak (%+.1f MiB over the program's %.1f MiB);"
        " one recording: %+.1f MiB over the program's %.1f MiB; memory ratio to one recording %.2f (goal <= 2)\n",
        kConcurrent, many_recorders.job_seconds, many_recorders.peak_kib / 1024.0,
        (many_recorders.peak_kib - many_recorders.start_kib) / 1024.0, many_recorders.start_kib / 1024.0,
        (recorder.peak_kib - recorder.start_kib) / 1024.0, recorder.start_kib / 1024.0,
        static_cast<double>(many_recorders.peak_kib) / static_cast<double>(recorder.peak_kib));
    fs::remove_all(work);
    return 0;
}
