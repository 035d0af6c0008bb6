#include "download/download_task.hpp"

#include <optional>

#include "download/download_events.hpp"
#include "download/progress_throttle.hpp"
#include "jobs/files.hpp"
#include "jobs/outcome.hpp"
#include "jobs/output_file.hpp"
#include "jobs/user_agent.hpp"
#include "shell/http.hpp"

namespace kelvo::download {
namespace {

namespace http = shell::http;

using jobs::failed;
using jobs::Outcome;
using jobs::Status;

const Outcome kCompleted{Status::Completed, std::nullopt};
const Outcome kCancelled{Status::Cancelled, std::nullopt};

bool raised(const JobFlag& flag) { return flag->load(std::memory_order_relaxed); }

// The body, handed by the HTTP thread as it arrives to the file's writes on the blocking pool,
// in large pieces; this task only hears how far it got, for the progress events. The transfer
// is aborted by the cancel flag, so a cancel ends the wait even while the server sends nothing.
asio::awaitable<Outcome> stream_body(const DownloadJob& job, http::Response& response,
                                     std::optional<std::uint64_t> total) {
    jobs::Step<jobs::OutputFile> created = co_await jobs::create_output_file(*job.app, job.output_path, "downloads");
    if (const Outcome* ending = std::get_if<Outcome>(&created)) co_return *ending;
    jobs::OutputFile& output = std::get<jobs::OutputFile>(created);
    std::optional<jobs::FileWriter> file(std::move(output.writer));

    ProgressThrottle throttle;
    // Reports come a few times per event interval, so that the events keep to their spacing.
    response.drain_into(jobs::gathering_writer(*file, jobs::kGatherSize, response.resumer()),
                        ProgressThrottle::kInterval / 4);
    std::uint64_t written = 0;
    for (;;) {
        std::optional<std::string> failure;
        http::DrainReport report;
        try {
            report = co_await response.next_report();
        } catch (const http::HttpError& error) {
            failure = error.what();
        }
        if (raised(job.cancel)) {
            file.reset();  // closed once the transfer lets go of it, then deleted
            try {
                co_await jobs::delete_file(output.data, output.relative);
            } catch (const shell::Error&) {
                // The job is cancelled all the same; the partial file stays.
            }
            co_return kCancelled;
        }
        if (failure) {
            // A failed write ends the transfer: then that failure is the reason.
            try {
                co_await jobs::flush_file(*file);
            } catch (const shell::Error& error) {
                co_return failed("Failed to write file: ", error.what());
            }
            co_return failed("Download failed: ", *failure);
        }
        written = report.bytes;
        if (report.ended) break;
        if (throttle.due()) {
            emit_download_progress(*job.app, job.id, written, total);
            throttle.emitted();
        }
    }

    try {
        co_await jobs::flush_file(*file);
    } catch (const shell::Error& error) {
        co_return failed("Failed to finish writing file: ", error.what());
    }
    emit_download_progress(*job.app, job.id, written, total);
    co_return kCompleted;
}

asio::awaitable<Outcome> run_download(const DownloadJob& job) {
    // One client per download; building it cannot fail (it only reads the proxy settings).
    const http::Client client;
    http::Request request;
    request.url = job.url;
    request.headers.push_back({"User-Agent", std::string(jobs::kJobUserAgent)});
    request.abort = job.cancel;
    std::optional<http::Response> response;
    try {
        response.emplace(co_await client.send(std::move(request)));
    } catch (const http::HttpError& error) {
        // Cancelled before the head arrived: no file was made, so there is nothing to delete.
        if (error.kind() == http::ErrorKind::Aborted) co_return kCancelled;
        co_return failed("Request failed: ", error.what());
    }

    const int status = response->status();
    if (status < 200 || status > 299) co_return failed("Server returned status ", http::status_display(status));

    co_return co_await stream_body(job, *response, response->content_length());
}

}  // namespace

asio::awaitable<void> download_task(DownloadJob job) {
    Outcome outcome;
    try {
        outcome = co_await run_download(job);
    } catch (const std::exception& error) {
        outcome = failed("Download failed: ", error.what());
    }
    emit_download_finished(*job.app, job.id, outcome, job.url);
}

}  // namespace kelvo::download
