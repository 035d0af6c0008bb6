#pragma once
// The child side of a job benchmark: one start command through the host's command table, in
// an application of its own, until the job's finished event.
#include <filesystem>
#include <string>

#include "shell/app.hpp"

namespace kelvo::bench {

struct JobCommand {
    std::string command;         // "start_download"
    std::string finished_event;  // "download-finished"
    std::string url;
    std::filesystem::path data_home;
    std::filesystem::path output;
    int copies = 1;  // jobs started at once; copy i > 0 writes to "<output>.<i>"
};

// `builder` manages the engine's registry. 0 when every copy of the job completed, after a
// report line on standard output (child_run.hpp: run_job_child); otherwise says why on
// standard error and gives 1.
int run_job(shell::Builder builder, const JobCommand& job);

template <class Registry>
int run_job(const JobCommand& job) {
    shell::Builder builder;
    builder.manage(std::make_shared<Registry>());
    return run_job(std::move(builder), job);
}

}  // namespace kelvo::bench
