/*
 * Runs one benchmark job inside a fully built application and measures it from within. run_job
 * points XDG_DATA_HOME at the job's folder, builds the app with a FinishedWaiter as its backend,
 * and sends the start command once per copy through the host's command table. FinishedWaiter
 * collects the payload of every event with the job's finished name, and run_job blocks until it
 * holds one per copy. Only when each of them reports "completed" does JobClock print its single
 * report line. The clock is created after the app is built, so loading and set-up fall outside the
 * measurement.
 */
#include "job_child.hpp"

#include <sys/resource.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "app/command_table.hpp"
#include "app/invoke_handler.hpp"

namespace kelvo::bench {
namespace {

class FinishedWaiter : public shell::WebviewBackend {
public:
    explicit FinishedWaiter(std::string event) : event_(std::move(event)) {}
    // Calls on_ready at once, since no window is ever shown.
    void run(shell::AppHandle&, const std::function<void()>& on_ready) override { on_ready(); }
    std::string app_origin() const override { return "kelvo://localhost"; }
    // Events under any other name are dropped; each matching payload is parsed and kept in arrival
    // order.
    void emit(std::string_view event, std::string payload) override {
        if (event != event_) return;
        std::lock_guard lock(mutex_);
        finished_.push_back(shell::Json::parse(payload));
        changed_.notify_all();
    }
    // Blocks until at least count finished payloads have arrived, then returns a copy of all of
    // them.
    std::vector<shell::Json> wait(std::size_t count) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return finished_.size() >= count; });
        return finished_;
    }

private:
    const std::string event_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<shell::Json> finished_;
};

double cpu_seconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Example: 1 s and 250000 µs gives 1.25 s.
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

long resident_kib() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("VmRSS:")) return std::stol(line.substr(6));
    return 0;
}

// The job's own time and CPU, and the memory of the program when it started: the report
// (one line on standard output) that run_job_child reads.
class JobClock {
public:
    void report() const {
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start_;
        // One line, "<seconds> <cpu seconds> <start KiB>", for example "1.500000 0.800000 20480".
        std::printf("%.6f %.6f %ld\n", elapsed.count(), cpu_seconds() - start_cpu_, start_kib_);
        std::fflush(stdout);
    }

private:
    // Members are initialised in declaration order, so the resident memory is read before the
    // clock and the CPU counter start.
    const long start_kib_ = resident_kib();
    const std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    const double start_cpu_ = cpu_seconds();
};

}  // namespace

int run_job(shell::Builder builder, const JobCommand& job) {
    setenv("XDG_DATA_HOME", job.data_home.c_str(), 1);
    FinishedWaiter backend(job.finished_event);
    shell::Context context;
    context.config.identity.identifier = "com.brunmoltexar.kelvo";
    auto app = builder.build(std::move(context));
    app->attach_backend(&backend);

    const JobClock clock;
    for (int copy = 0; copy < job.copies; ++copy) {
        // Copy 0 writes to the output path itself and copy 2 writes to "<output>.2", so copies
        // started at once never share a file.
        const std::string output = job.output.string() + (copy == 0 ? "" : "." + std::to_string(copy));
        shell::ipc::Call call{job.command,
                              shell::Json{{"args", {{"url", job.url}, {"outputPath", output}}}},
                              "",
                              true,
                              "main",
                              nullptr,
                              app,
                              shell::ipc::ReplyChannel([](shell::ipc::Reply reply) {
                                  if (!reply.ok) std::fprintf(stderr, "start refused: %s\n", reply.body.c_str());
                              })};
        kelvo::invoke_handler(kelvo::command_table(), call);
    }
    for (const shell::Json& finished : backend.wait(static_cast<std::size_t>(job.copies))) {
        // The first payload whose status is not "completed" ends the run with 1, and no report
        // line is printed.
        if (finished["status"] != "completed") {
            std::fprintf(stderr, "job ended: %s\n", finished.dump().c_str());
            return 1;
        }
    }
    clock.report();
    return 0;
}

}  // namespace kelvo::bench
