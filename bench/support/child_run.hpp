#pragma once
// One tool run in a child process of its own, so that its wall time, CPU time and peak
// resident memory are its own.
#include <climits>
#include <filesystem>
#include <string>
#include <vector>

namespace kelvo::bench {

struct Run {
    double seconds = 1e9;
    double cpu_seconds = 1e9;  // user + system
    long peak_kib = LONG_MAX;
};

// Runs `args` (looked up in PATH), its standard output into `stdout_path` when given; exits
// the benchmark when the tool fails.
Run run_child(std::vector<std::string> args, const std::filesystem::path& stdout_path = {});

// The best of each measure: other load on the machine only ever makes a run worse.
Run best(const Run& a, const Run& b);

}  // namespace kelvo::bench
