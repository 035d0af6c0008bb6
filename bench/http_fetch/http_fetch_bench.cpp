// HTTP service benchmark: the "http" plug-in serving a large body to the page (fetch,
// fetch_send, then the body read at its address until the end, as the page's fetch() reads it),
// against curl on the same file from the same local server, in one run. The host's peak memory is taken after a small
// and after a large body: it should not grow with the body.
//
//   http_fetch_bench [size in MiB, default 200]
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../support/run_sync.hpp"
#include "child_run.hpp"
#include "folder_server.hpp"
#include "plugin_harness.hpp"
#include "shell/http.hpp"
#include "source_file.hpp"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

using kelvo::bench::kMiB;
using kelvo::bench::Run;

constexpr std::uint64_t kSmallMiB = 16;
constexpr int kRounds = 3;

long own_peak_kib() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// The page's reading of one body through the plug-in; the pieces are dropped as they come.
Run fetch_through_plugin(kelvo::testing::PluginHarness& host, const std::string& url, std::uint64_t size) {
    const auto start = Clock::now();
    const auto rid = host.value("plugin:http|fetch", {{"clientConfig", {{"method", "GET"}, {"url", url}}}});
    const auto head = host.value("plugin:http|fetch_send", {{"rid", rid}});
    const std::uint64_t received = kelvo::testing::run_sync([&]() -> asio::awaitable<std::uint64_t> {
        const shell::http::Client client;
        shell::http::Request request{"GET", head["body"], {{"Origin", kelvo::testing::kAppOrigin}}, "", nullptr};
        shell::http::Response response = co_await client.send(std::move(request));
        if (response.status() != 200) throw std::runtime_error("the body address refused the read");
        std::uint64_t total = 0;
        std::string piece;
        while (co_await response.read_chunk_into(piece)) total += piece.size();
        co_return total;
    }());
    if (received != size) throw std::runtime_error("the body is incomplete");
    return {std::chrono::duration<double>(Clock::now() - start).count(), 0, own_peak_kib()};
}

void measure(kelvo::testing::PluginHarness& host, const fs::path& work, std::uint64_t mib) {
    const std::string name = "source-" + std::to_string(mib) + ".bin";
    const fs::path source = work / name;
    kelvo::bench::make_source(source, mib);
    kelvo::bench::FolderServer server(work);
    const std::string url = "http://127.0.0.1:" + std::to_string(server.port()) + "/" + name;
    std::vector<Run> curls, plugins;
    for (int round = 0; round < kRounds; ++round) {
        curls.push_back(kelvo::bench::run_child({"curl", "-s", "-o", "/dev/null", url}));
        plugins.push_back(fetch_through_plugin(host, url, mib * kMiB));
    }
    fs::remove(source);
    const Run curl = kelvo::bench::median(curls), plugin = kelvo::bench::median(plugins);
    const double size = static_cast<double>(mib);
    std::printf(
        "%5llu MiB  curl: %7.1f MiB/s %6.1f MiB peak | http plug-in: %7.1f MiB/s, host peak so far %6.1f MiB"
        " | speed ratio %.2f\n",
        static_cast<unsigned long long>(mib), size / curl.seconds, curl.peak_kib / 1024.0, size / plugin.seconds,
        plugin.peak_kib / 1024.0, curl.seconds / plugin.seconds);
}

}  // namespace

int main(int argc, char** argv) {
    const std::uint64_t mib = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 200;
    char pattern[] = "/tmp/kelvo-fetch-bench-XXXXXX";
    const fs::path work = mkdtemp(pattern);
    kelvo::testing::PluginHarness host;
    std::printf(
        "A body read through the page's HTTP service on a local server, median of %d runs each, alternating "
        "(speed ratio = plug-in speed / curl speed)\n",
        kRounds);
    measure(host, work, std::min(kSmallMiB, mib));
    const long after_small = own_peak_kib();
    measure(host, work, mib);
    std::printf("host peak memory growth from %llu MiB to %llu MiB bodies: %+.1f MiB\n",
                static_cast<unsigned long long>(std::min(kSmallMiB, mib)), static_cast<unsigned long long>(mib),
                (own_peak_kib() - after_small) / 1024.0);
    fs::remove_all(work);
    return 0;
}
