#pragma once
// One tool run in a child process of its own, so that its wall time, CPU time and peak
// resident memory are its own.
#include <filesystem>
#include <string>
#include <vector>

namespace kelvo::bench {

struct Run {
    double seconds = 0;
    double cpu_seconds = 0;  // user + system
    long peak_kib = 0;
    // A job child's own report: from its start command to its finished event, inside the
    // program that is already running (its libraries loaded, its threads started), as a
    // download or recording starts for a user; and its resident memory at that start.
    double job_seconds = 0;
    double job_cpu_seconds = 0;
    long start_kib = 0;
};

// Runs `args` (looked up in PATH), its standard output into `stdout_path` when given; exits
// the benchmark when the tool fails.
Run run_child(std::vector<std::string> args, const std::filesystem::path& stdout_path = {});

// Runs every command at once, each in a child process of its own: the wall time until the last
// one ends, and CPU time and peak resident memory summed over them (they run side by side).
Run run_children(std::vector<std::vector<std::string>> commands);

// The same for a job child (job_child.hpp), whose report it reads.
Run run_job_child(std::vector<std::string> args);

// The median of each measure: other load on the machine spreads the runs.
Run median(std::vector<Run> runs);

}  // namespace kelvo::bench
