#pragma once
// The background task of one download: one GET, its body streamed into one file, progress
// at most every 200 ms and once more at the end, exactly one finished event.
#include <asio.hpp>
#include <memory>
#include <string>

#include "jobs/registries.hpp"
#include "shell/app.hpp"

namespace kelvo::download {

struct DownloadJob {
    std::shared_ptr<shell::AppHandle> app;
    std::string id;
    std::string url;
    std::string output_path;  // as the page sent it
    // Raised by cancel_download; it also aborts the transfer in flight.
    JobFlag cancel;
};

asio::awaitable<void> download_task(DownloadJob job);

}  // namespace kelvo::download
