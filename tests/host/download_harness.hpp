#pragma once
// A running application for the download commands (see job_app.hpp).
#include "job_app.hpp"

namespace kelvo::testing {

class DownloadApp : public JobApp<DownloadState> {
public:
    DownloadApp() : JobApp({"downloads", "downloadId", "download-finished"}) {}

    // The id of a started download (the test fails when the start is refused).
    std::string start(const std::string& url, const std::filesystem::path& output) {
        return JobApp::start("start_download", url, output);
    }
};

}  // namespace kelvo::testing
