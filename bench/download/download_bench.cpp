// Download benchmark: the download manager against `curl -o` on the same file from the same
// local server, in one run. Each download runs in a child process of its own, so its wall
// time, CPU time and peak resident memory are its own. A small and a large file show whether memory
// grows with the file size.
//
//   download_bench [size in MiB, default 2048]
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "host/lib/command_table.hpp"
#include "host/lib/invoke_handler.hpp"
#include "host/lib/registries.hpp"
#include "sendfile_server.hpp"
#include "shell/app.hpp"

namespace fs = std::filesystem;

namespace {

constexpr std::uint64_t kMiB = 1024 * 1024;
constexpr std::uint64_t kSmallMiB = 256;
// Each tool runs this often, alternately; the best run counts (other load on the machine
// only ever slows a run down).
constexpr int kRounds = 3;

// ---- child: one download through the start_download command --------------------------------

class FinishedWaiter : public shell::WebviewBackend {
public:
    void run(shell::AppHandle&, const std::function<void()>& on_ready) override { on_ready(); }
    std::string app_origin() const override { return "kelvo://localhost"; }
    void emit(std::string_view event, std::string payload) override {
        if (event != "download-finished") return;
        std::lock_guard lock(mutex_);
        finished_ = shell::Json::parse(payload);
        changed_.notify_all();
    }
    shell::Json wait() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return !finished_.is_null(); });
        return finished_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    shell::Json finished_;
};

int fetch_with_download_manager(const std::string& url, const fs::path& data_home, const fs::path& output) {
    setenv("XDG_DATA_HOME", data_home.c_str(), 1);
    FinishedWaiter backend;
    shell::Builder builder;
    builder.manage(std::make_shared<kelvo::DownloadState>());
    shell::Context context;
    context.config.identity.identifier = "com.brunmoltexar.kelvo";
    auto app = builder.build(std::move(context));
    app->attach_backend(&backend);

    shell::ipc::Call call{"start_download",
                          shell::Json{{"args", {{"url", url}, {"outputPath", output.string()}}}},
                          "", true, "main", nullptr, app,
                          shell::ipc::ReplyChannel([](shell::ipc::Reply reply) {
                              if (!reply.ok) std::fprintf(stderr, "start refused: %s\n", reply.body.c_str());
                          })};
    kelvo::invoke_handler(kelvo::command_table(), call);
    const shell::Json finished = backend.wait();
    if (finished["status"] != "completed") {
        std::fprintf(stderr, "download ended: %s\n", finished.dump().c_str());
        return 1;
    }
    return 0;
}

// ---- parent ---------------------------------------------------------------------------------

struct Run {
    double seconds = 0;
    double cpu_seconds = 0;   // user + system
    long peak_kib = 0;
};

Run run_child(std::vector<std::string> args) {
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        std::vector<char*> argv;
        for (auto& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s failed\n", args[0].c_str());
        std::exit(1);
    }
    const auto cpu = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return {elapsed.count(), cpu(usage.ru_utime) + cpu(usage.ru_stime), usage.ru_maxrss};
}

void make_source(const fs::path& path, std::uint64_t mib) {
    std::vector<char> block(kMiB);
    std::ofstream out(path, std::ios::binary);
    for (std::uint64_t i = 0; i < mib; ++i) {
        for (std::size_t j = 0; j < block.size(); j += 64) block[j] = static_cast<char>(i + j / 64);
        out.write(block.data(), static_cast<std::streamsize>(block.size()));
    }
}

struct Result {
    std::uint64_t mib;
    Run curl;
    Run manager;
};

Run best(const Run& a, const Run& b) {
    return {std::min(a.seconds, b.seconds), std::min(a.cpu_seconds, b.cpu_seconds), std::min(a.peak_kib, b.peak_kib)};
}

Result measure(const fs::path& work, std::uint64_t mib) {
    const fs::path source = work / ("source-" + std::to_string(mib) + ".bin");
    make_source(source, mib);
    kelvo::bench::SendfileServer server(source);
    const std::string url = "http://127.0.0.1:" + std::to_string(server.port()) + "/file.bin";
    const fs::path data_home = work / "data";
    const fs::path folder = data_home / "com.brunmoltexar.kelvo" / "downloads";
    fs::create_directories(folder);
    const fs::path by_curl = work / "curl.bin";
    const fs::path by_manager = folder / "manager.bin";

    const std::string self = fs::read_symlink("/proc/self/exe");
    Result result{mib, {1e9, 1e9, LONG_MAX}, {1e9, 1e9, LONG_MAX}};
    for (int round = 0; round < kRounds; ++round) {
        result.curl = best(result.curl, run_child({"curl", "-s", "-o", by_curl.string(), url}));
        result.manager = best(result.manager, run_child({self, "--fetch", url, data_home.string(), by_manager.string()}));
        if (fs::file_size(by_curl) != mib * kMiB || fs::file_size(by_manager) != mib * kMiB) {
            std::fprintf(stderr, "a download is incomplete\n");
            std::exit(1);
        }
        fs::remove(by_curl);
        fs::remove(by_manager);
    }
    fs::remove(source);
    return result;
}

void print(const Result& r) {
    const double size = static_cast<double>(r.mib);
    std::printf("%6llu MiB  curl -o: %6.1f MiB/s %5.2f s CPU %5.1f MiB peak | download manager: %6.1f MiB/s %5.2f s CPU "
                "%5.1f MiB peak | speed ratio %.2f, CPU ratio %.2f, memory ratio %.2f\n",
                static_cast<unsigned long long>(r.mib), size / r.curl.seconds, r.curl.cpu_seconds,
                r.curl.peak_kib / 1024.0, size / r.manager.seconds, r.manager.cpu_seconds, r.manager.peak_kib / 1024.0,
                r.curl.seconds / r.manager.seconds, r.manager.cpu_seconds / r.curl.cpu_seconds,
                static_cast<double>(r.manager.peak_kib) / static_cast<double>(r.curl.peak_kib));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 5 && std::string(argv[1]) == "--fetch") return fetch_with_download_manager(argv[2], argv[3], argv[4]);

    const std::uint64_t mib = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 2048;
    char pattern[] = "/tmp/kelvo-download-bench-XXXXXX";
    const fs::path work = mkdtemp(pattern);
    std::printf("Download of a file from a local sendfile server, best of %d runs each (speed ratio = manager "
                "speed / curl speed; CPU and memory ratios = manager / curl)\n", kRounds);
    const Result small = measure(work, std::min(kSmallMiB, mib));
    print(small);
    const Result large = measure(work, mib);
    print(large);
    std::printf("memory growth of the download manager from %llu MiB to %llu MiB: %+.1f MiB\n",
                static_cast<unsigned long long>(small.mib), static_cast<unsigned long long>(large.mib),
                (large.manager.peak_kib - small.manager.peak_kib) / 1024.0);
    fs::remove_all(work);
    return 0;
}
