#include "child_run.hpp"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <type_traits>
#include <utility>

namespace kelvo::bench {

namespace {

double seconds_of(const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; }

pid_t spawn(std::vector<std::string> args, const std::filesystem::path& stdout_path) {
    std::fflush(stdout);  // else the child's freopen writes out what the parent had buffered
    const pid_t pid = fork();
    if (pid == 0) {
        if (!stdout_path.empty()) std::freopen(stdout_path.c_str(), "wb", stdout);
        std::vector<char*> argv;
        for (auto& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    return pid;
}

// Waits for the child; its CPU time and peak memory (wall time left at 0).
Run collect(pid_t pid, const std::string& name) {
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s failed\n", name.c_str());
        std::exit(1);
    }
    return {0, seconds_of(usage.ru_utime) + seconds_of(usage.ru_stime), usage.ru_maxrss};
}

// Every run starts on a quiet disk: the writeback left by the run before (20 recordings write
// 2.4 GB) would otherwise fall on whichever run comes next, stalling its file's truncation,
// writes and close.
void settle_disk() { sync(); }

}  // namespace

Run run_child(std::vector<std::string> args, const std::filesystem::path& stdout_path) {
    settle_disk();
    const auto start = std::chrono::steady_clock::now();
    const std::string name = args[0];
    Run run = collect(spawn(std::move(args), stdout_path), name);
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return run;
}

Run run_children(std::vector<std::vector<std::string>> commands) {
    settle_disk();
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::pair<pid_t, std::string>> children;
    for (auto& args : commands) {
        const std::string name = args[0];
        children.emplace_back(spawn(std::move(args), {}), name);
    }
    Run all;
    for (const auto& [pid, name] : children) {
        const Run one = collect(pid, name);
        all.cpu_seconds += one.cpu_seconds;
        all.peak_kib += one.peak_kib;
    }
    all.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return all;
}

Run run_job_child(std::vector<std::string> args) {
    const std::filesystem::path report =
        std::filesystem::temp_directory_path() / ("kelvo-bench-job-" + std::to_string(getpid()) + ".txt");
    Run run = run_child(std::move(args), report);
    // The report is the last line: the program may have written lines of its own.
    std::ifstream in(report);
    std::string line, last;
    while (std::getline(in, line))
        if (!line.empty()) last = line;
    std::istringstream fields(last);
    if (!(fields >> run.job_seconds >> run.job_cpu_seconds >> run.start_kib)) {
        std::fprintf(stderr, "the job child gave no report\n");
        std::exit(1);
    }
    std::filesystem::remove(report);
    return run;
}

Run median(std::vector<Run> runs) {
    const auto middle = [&runs](auto field) {
        std::vector<std::remove_cvref_t<decltype(runs[0].*field)>> values;
        for (const Run& run : runs) values.push_back(run.*field);
        std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
        return values[values.size() / 2];
    };
    return {middle(&Run::seconds),     middle(&Run::cpu_seconds),     middle(&Run::peak_kib),
            middle(&Run::job_seconds), middle(&Run::job_cpu_seconds), middle(&Run::start_kib)};
}

}  // namespace kelvo::bench
