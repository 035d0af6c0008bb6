// Deleting a job's file: a job folder swapped for a link to a folder outside deletes nothing there.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <thread>

#include "../support/test_server.hpp"
#include "download_harness.hpp"

using kelvo::testing::DownloadApp;
using kelvo::testing::rejection;
using kelvo::testing::TestServer;
using shell::Json;
namespace fs = std::filesystem;

TEST(JobFileDelete, AJobFolderSwappedForALinkDeletesNothingOutside) {
    DownloadApp app;
    TestServer server(fs::temp_directory_path());
    const fs::path data = app.folder().parent_path();
    const fs::path elsewhere = app.data_home() / "elsewhere";
    // The folder becomes a link to `elsewhere`, which holds a file of the same name.
    const auto swap_for_link = [&](const fs::path& folder) {
        fs::rename(folder, folder.string() + ".old");
        fs::create_symlink(elsewhere, folder);
    };
    const auto command = [&](const char* name) {
        return [&app, &swap_for_link, name](const fs::path& file) {
            swap_for_link(file.parent_path());
            const shell::ipc::Reply reply = app.invoke(name, Json{{"filePath", file.string()}});
            return reply.ok ? "deleted" : rejection(reply);
        };
    };
    struct Case {
        const char* folder;
        std::function<std::string(const fs::path& file)> remove;  // what the deletion answered
        std::string answer;
    };
    const Case cases[] = {
        {"downloads", command("delete_download"), "Could not delete download file: the path leads through a link"},
        {"recordings", command("delete_recording"), "Could not delete recording file: the path leads through a link"},
        // A cancelled download deletes its partial file; its folder is swapped while it runs.
        {"downloads",
         [&](const fs::path& file) {
             const std::string id = app.start(server.url("/stall-body"), file);
             for (int wait = 0; wait < 500 && !fs::exists(file); ++wait)
                 std::this_thread::sleep_for(std::chrono::milliseconds(10));
             swap_for_link(file.parent_path());
             app.invoke("cancel_download", Json{{"downloadId", id}});
             return app.finished(id)["status"].get<std::string>();
         },
         "cancelled"},
    };
    for (const Case& c : cases) {
        const fs::path folder = data / c.folder;
        fs::remove(folder);
        fs::remove_all(folder.string() + ".old");
        fs::remove_all(elsewhere);
        fs::create_directories(folder);
        fs::create_directories(elsewhere);
        std::ofstream(elsewhere / "movie.mp4") << "precious";

        EXPECT_EQ(c.remove(folder / "movie.mp4"), c.answer) << c.folder;
        std::ifstream kept(elsewhere / "movie.mp4");
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "precious") << c.answer;
    }
}
