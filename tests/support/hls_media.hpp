#pragma once
// Real HLS media made by ffmpeg once per test process: MPEG-TS segments of one second with
// their VOD playlist and master playlist, and the same as fragmented MP4.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace kelvo::testing {

class HlsMedia {
public:
    static constexpr int kSegments = 6;

    // root/vod: seg000.ts … seg005.ts, index.m3u8 (with end-list), master.m3u8;
    // root/fmp4: init.mp4, seg0.m4s …, index.m3u8.
    static const HlsMedia& get() {
        static const HlsMedia media;
        return media;
    }

    const std::filesystem::path& root() const { return root_; }

    std::string segment(int index) const {
        char name[16];
        std::snprintf(name, sizeof name, "seg%03d.ts", index);
        return read(root_ / "vod" / name);
    }

    // The bytes of segments [first, last) one after the other.
    std::string segments(int first = 0, int last = kSegments) const {
        std::string all;
        for (int i = first; i < last; ++i) all += segment(i);
        return all;
    }

    static std::string read(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }

    static void write(const std::filesystem::path& path, const std::string& text) {
        // Whole or not at all, as a server rewriting its list would: a reader never sees half.
        std::filesystem::create_directories(path.parent_path());
        const auto partial = path.string() + ".partial";
        std::ofstream(partial, std::ios::binary) << text;
        std::filesystem::rename(partial, path);
    }

private:
    // ffmpeg runs once per machine: the media lands in a shared cache (made in a folder of its
    // own, then renamed into place), and each test process works on a copy of its own.
    HlsMedia() {
        const auto cache = std::filesystem::temp_directory_path() / "kelvo-test-hls-v1";
        if (!std::filesystem::exists(cache)) make_cache(cache);
        root_ = std::filesystem::temp_directory_path() / ("kelvo-hls-" + std::to_string(getpid()));
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_ / "custom");
        std::filesystem::copy(cache, root_, std::filesystem::copy_options::recursive);
    }

    static void make_cache(const std::filesystem::path& cache) {
        const auto making = cache.string() + ".making-" + std::to_string(getpid());
        std::filesystem::create_directories(making + "/vod");
        std::filesystem::create_directories(making + "/fmp4");
        const std::string source =
            "ffmpeg -v error -y -f lavfi -i testsrc=size=160x90:rate=25 -f lavfi -i sine=frequency=440 -t " +
            std::to_string(kSegments) +
            " -c:v libx264 -preset ultrafast -g 25 -keyint_min 25 -sc_threshold 0 -c:a aac -b:a 48k -f hls "
            "-hls_time 1 -hls_list_size 0 ";
        run(source + "-hls_segment_filename " + making + "/vod/seg%03d.ts -master_pl_name master.m3u8 " + making +
            "/vod/index.m3u8");
        run(source + "-hls_segment_type fmp4 -hls_fmp4_init_filename init.mp4 -hls_segment_filename " + making +
            "/fmp4/seg%d.m4s " + making + "/fmp4/index.m3u8");
        // Another process may have won the race; its copy is as good as this one.
        std::error_code ignored;
        std::filesystem::rename(making, cache, ignored);
        std::filesystem::remove_all(making, ignored);
    }

    ~HlsMedia() {
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }

    static void run(const std::string& command) {
        if (std::system(command.c_str()) != 0) throw std::runtime_error("ffmpeg failed: " + command);
    }

    std::filesystem::path root_;
};

}  // namespace kelvo::testing
