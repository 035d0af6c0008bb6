// Download benchmark: the download manager against `curl -o` on the same file from the same
// local server, in one run. Each download runs in a child process of its own, so its wall
// time, CPU time and peak resident memory are its own. The manager is timed twice: as a whole
// process (its start included: libraries, runtime threads) and as the job alone, from the start
// command to the finished event in the running program, as a user's download runs. A small
// and a large file show whether memory grows with the file size. Last, ten downloads of one
// file at once in one program against ten `curl -o` side by side.
//
//   download_bench [size in MiB, default 2048]
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "child_run.hpp"
#include "folder_server.hpp"
#include "job_child.hpp"
#include "jobs/registries.hpp"
#include "source_file.hpp"

namespace fs = std::filesystem;
using kelvo::bench::kMiB;
using kelvo::bench::Run;
using kelvo::bench::run_child;
using kelvo::bench::run_job_child;

namespace {

constexpr std::uint64_t kSmallMiB = 256;
constexpr int kAtOnce = 10;
constexpr std::uint64_t kAtOnceMiB = 128;
// Each tool runs this often, alternately; the median run counts.
constexpr int kRounds = 3;

struct Result {
    std::uint64_t mib;
    Run curl;
    Run manager;
};

// Copy i > 0 of a download lies at "<path>.<i>", as the job child writes them.
fs::path copy_path(const fs::path& path, int copy) {
    return copy == 0 ? path : fs::path(path.string() + "." + std::to_string(copy));
}

void check_and_remove(const fs::path& path, int copies, std::uint64_t mib) {
    for (int copy = 0; copy < copies; ++copy) {
        if (fs::file_size(copy_path(path, copy)) != mib * kMiB) {
            std::fprintf(stderr, "a download is incomplete\n");
            std::exit(1);
        }
        fs::remove(copy_path(path, copy));
    }
}

// `copies` downloads of one file of `mib` MiB at once: the manager's in one program, curl's in
// as many processes side by side.
Result measure(const fs::path& work, std::uint64_t mib, int copies) {
    const std::string name = "source-" + std::to_string(mib) + ".bin";
    const fs::path source = work / name;
    kelvo::bench::make_source(source, mib);
    kelvo::bench::FolderServer server(work);
    const std::string url = "http://127.0.0.1:" + std::to_string(server.port()) + "/" + name;
    const fs::path data_home = work / "data";
    const fs::path folder = data_home / "com.brunmoltexar.kelvo" / "downloads";
    fs::create_directories(folder);
    const fs::path by_curl = work / "curl.bin";
    const fs::path by_manager = folder / "manager.bin";
    std::vector<std::vector<std::string>> curls;
    for (int copy = 0; copy < copies; ++copy) curls.push_back({"curl", "-s", "-o", copy_path(by_curl, copy), url});

    const std::string self = fs::read_symlink("/proc/self/exe");
    std::vector<Run> curl, manager;
    for (int round = 0; round < kRounds; ++round) {
        curl.push_back(copies == 1 ? run_child(curls[0]) : kelvo::bench::run_children(curls));
        manager.push_back(
            run_job_child({self, "--fetch", std::to_string(copies), url, data_home.string(), by_manager.string()}));
        check_and_remove(by_curl, copies, mib);
        check_and_remove(by_manager, copies, mib);
    }
    fs::remove(source);
    return {mib, kelvo::bench::median(curl), kelvo::bench::median(manager)};
}

// The headline ratios set the whole manager process against the whole curl process, start and
// exit included; the job alone in the running program stands beside them.
void print(const Result& r) {
    const double size = static_cast<double>(r.mib);
    const Run& c = r.curl;
    const Run& m = r.manager;
    std::printf("%6llu MiB  curl -o, whole process: %6.1f MiB/s %5.2f s CPU %5.1f MiB peak\n",
                static_cast<unsigned long long>(r.mib), size / c.seconds, c.cpu_seconds, c.peak_kib / 1024.0);
    std::printf("   download manager, whole process: %6.1f MiB/s %5.2f s CPU %5.1f MiB peak\n", size / m.seconds,
                m.cpu_seconds, m.peak_kib / 1024.0);
    std::printf(
        "   download manager, the job in the running program: %6.1f MiB/s %5.2f s CPU, %+.1f MiB over the "
        "program's %.1f MiB\n",
        size / m.job_seconds, m.job_cpu_seconds, (m.peak_kib - m.start_kib) / 1024.0, m.start_kib / 1024.0);
    std::printf(
        "   manager/curl, whole process against whole process (the job alone): speed ratio %.2f (%.2f), goal >= 1;"
        " CPU ratio %.2f (%.2f), goal <= 1.2; memory ratio %.2f\n",
        c.seconds / m.seconds, c.seconds / m.job_seconds, m.cpu_seconds / c.cpu_seconds,
        m.job_cpu_seconds / c.cpu_seconds, static_cast<double>(m.peak_kib) / static_cast<double>(c.peak_kib));
}

void print_at_once(const Result& r) {
    const Run& c = r.curl;
    const Run& m = r.manager;
    std::printf(
        "%d downloads of %llu MiB at once: %d x curl -o side by side: %6.2f s, %5.2f s CPU, %5.1f MiB peak"
        " (summed over the processes)\n",
        kAtOnce, static_cast<unsigned long long>(r.mib), kAtOnce, c.seconds, c.cpu_seconds, c.peak_kib / 1024.0);
    std::printf(
        "   download manager, one program: whole process %6.2f s, the jobs %6.2f s, %5.2f s CPU, %5.1f MiB peak\n",
        m.seconds, m.job_seconds, m.cpu_seconds, m.peak_kib / 1024.0);
    std::printf(
        "   wall time ratio manager/curl: whole process %.2f, the jobs %.2f | peak memory ratio manager/curl %.2f"
        " | CPU ratio %.2f\n",
        m.seconds / c.seconds, m.job_seconds / c.seconds,
        static_cast<double>(m.peak_kib) / static_cast<double>(c.peak_kib), m.cpu_seconds / c.cpu_seconds);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 6 && std::string(argv[1]) == "--fetch")
        return kelvo::bench::run_job<kelvo::DownloadState>(
            {"start_download", "download-finished", argv[3], argv[4], argv[5], std::atoi(argv[2])});

    const std::uint64_t mib = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 2048;
    char pattern[] = "/tmp/kelvo-download-bench-XXXXXX";
    const fs::path work = mkdtemp(pattern);
    std::printf(
        "Download of a file from a local server, median of %d runs each, alternating (speed ratio = manager "
        "speed / curl speed; CPU and memory ratios = manager / curl; memory goal <= 2)\n",
        kRounds);
    const Result small = measure(work, std::min(kSmallMiB, mib), 1);
    print(small);
    const Result large = measure(work, mib, 1);
    print(large);
    std::printf("memory growth of the download manager from %llu MiB to %llu MiB: %+.1f MiB\n",
                static_cast<unsigned long long>(small.mib), static_cast<unsigned long long>(large.mib),
                (large.manager.peak_kib - small.manager.peak_kib) / 1024.0);
    print_at_once(measure(work, std::min(kAtOnceMiB, mib), kAtOnce));
    fs::remove_all(work);
    return 0;
}
