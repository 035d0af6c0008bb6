// The download commands: ids and the registry, cancel, the downloads folder and file deletion.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <regex>
#include <set>
#include <thread>

#include "../support/test_server.hpp"
#include "download_harness.hpp"

using kelvo::testing::DownloadApp;
using kelvo::testing::rejection;
using kelvo::testing::TestServer;
using shell::Json;
namespace fs = std::filesystem;

namespace {

// The temporary stream is opened in binary mode and closes the file at the end of the statement.
void write_file(const fs::path& path, const std::string& content) { std::ofstream(path, std::ios::binary) << content; }

// This reads the whole file as bytes; a file that cannot be opened gives an empty string.
std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Each test gets a fresh DownloadApp with its downloads folder created; the helpers send the
// commands by the names the page uses.
class DownloadCommands : public ::testing::Test {
protected:
    void SetUp() override { fs::create_directories(app.folder()); }

    shell::ipc::Reply start(Json args) { return app.invoke("start_download", std::move(args)); }
    shell::ipc::Reply cancel(Json args) { return app.invoke("cancel_download", std::move(args)); }
    shell::ipc::Reply remove(Json args) { return app.invoke("delete_download", std::move(args)); }
    // An unrelated key is passed and must not make the argument-free command fail.
    shell::ipc::Reply directory() { return app.invoke("downloads_directory", Json{{"x", 1}}); }

    // A file outside the folder (returned), and in the folder a sub-folder "sub" and a link
    // "link.mp4" to that file: what a command must leave alone.
    fs::path make_traps() {
        const fs::path outside = app.data_home() / "outside.txt";
        write_file(outside, "precious");
        fs::create_directory(app.folder() / "sub");
        // The link points at the file outside, so a command that followed it would change or
        // remove "precious" content that the tests later read back.
        fs::create_symlink(outside, app.folder() / "link.mp4");
        return outside;
    }

    DownloadApp app;
};

}  // namespace

TEST_F(DownloadCommands, StartAnswersAMillisecondIdAndRegistersAFalseFlag) {
    TestServer server(fs::temp_directory_path());
    const auto before =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    const std::string id = app.start(server.url("/stall-head"), app.folder() / "a.mp4");
    // The id is "dl_" followed by 13 digits with no leading zero, the millisecond count the test
    // name refers to.
    ASSERT_TRUE(std::regex_match(id, std::regex("dl_[1-9][0-9]{12}"))) << id;
    // The number is at least the clock reading taken before the start, so it comes from a time at
    // or after the call.
    EXPECT_GE(std::stoll(id.substr(3)), before);
    // The registry keeps one atomic cancel flag per id, false until a cancel sets it.
    EXPECT_FALSE(app.registry().jobs.at(id)->load());
    // Cancel ignores the extra key and answers JSON null.
    EXPECT_EQ(cancel({{"downloadId", id}, {"other", true}}).body, "null");
    EXPECT_TRUE(app.registry().jobs.at(id)->load());
    EXPECT_EQ(cancel({{"downloadId", id}}).body, "null") << "a second cancel succeeds too";
    EXPECT_EQ(app.finished(id)["status"], "cancelled");
}

TEST_F(DownloadCommands, StartsInOneMillisecondGetDistinctIdsEachCancellable) {
    TestServer server(fs::temp_directory_path());
    constexpr int kStarts = 12;
    std::vector<std::string> ids(kStarts);
    std::vector<std::thread> starters;
    for (int i = 0; i < kStarts; ++i)
        starters.emplace_back(
            [&, i] { ids[i] = app.start(server.url("/stall-head"), app.folder() / ("f" + std::to_string(i))); });
    for (auto& starter : starters) starter.join();
    EXPECT_EQ(std::set<std::string>(ids.begin(), ids.end()).size(), static_cast<std::size_t>(kStarts));
    // Twelve registry entries: no start replaced another's entry.
    EXPECT_EQ(app.registry().jobs.size(), static_cast<std::size_t>(kStarts));
    for (const auto& id : ids) EXPECT_EQ(cancel({{"downloadId", id}}).body, "null");
    for (const auto& id : ids) EXPECT_EQ(app.finished(id)["status"], "cancelled") << id;
}

TEST_F(DownloadCommands, StartArgumentFailuresLeaveNoTrace) {
    // Every refusal is this fixed prefix followed by the decoder's own cause.
    const std::string frame = "invalid args `args` for command `start_download`: ";
    const std::string path = (app.folder() / "a.mp4").string();
    struct Case {
        shell::ipc::Payload payload;
        std::string cause;
    };
    // Array forms are read by position: one element lacks outputPath, and three are one too many.
    // The other cases are a missing key, a bytes payload, wrong or wrongly cased names, wrong
    // types and null.
    const Case cases[] = {
        {Json::object(), "command start_download missing required key args"},
        {shell::ipc::Bytes{1},
         "command start_download expected a value for key args but the IPC call used a bytes payload"},
        {Json{{"args", {{"outputPath", path}}}}, "missing field `url`"},
        {Json{{"args", {{"URL", "http://x"}, {"outputPath", path}}}}, "missing field `url`"},
        {Json{{"args", {{"url", "http://x"}}}}, "missing field `outputPath`"},
        {Json{{"args", {{"url", 5}, {"outputPath", true}}}}, "invalid type: boolean `true`, expected a string"},
        {Json{{"args", nullptr}}, "invalid type: null, expected struct StartDownloadArgs"},
        {Json{{"args", Json::array({"http://x"})}},
         "invalid length 1, expected struct StartDownloadArgs with 2 elements"},
        {Json{{"args", Json::array({"http://x", path, "z"})}}, "invalid length 3, expected fewer elements in array"},
    };
    for (const Case& c : cases) EXPECT_EQ(rejection(app.invoke("start_download", c.payload)), frame + c.cause);
    // A refused start registers no job and leaves the folder empty.
    EXPECT_TRUE(app.registry().jobs.empty());
    EXPECT_TRUE(fs::is_empty(app.folder()));
}

// The start answers an id whatever the path; the task refuses the path before it writes.
TEST_F(DownloadCommands, JobsWriteOnlyRegularFilesDirectlyInsideTheDownloadsFolder) {
    TestServer server(fs::temp_directory_path());
    const fs::path outside = make_traps();
    const std::string folder = app.folder().string();
    struct Case {
        std::string path;
        std::string cause;
    };
    // The paths are refused by location (outside, "..", nested, the folder itself, relative,
    // empty), by file type (the sub-folder, the link), or by the NUL check. There, length 25 keeps
    // the NUL and the 18 characters after it in the string.
    const Case cases[] = {
        {outside.string(), "the path is not directly inside the downloads folder"},
        {folder + "/../outside.txt", "the path is not directly inside the downloads folder"},
        {folder + "/sub/x.mp4", "the path is not directly inside the downloads folder"},
        {folder, "the path is not directly inside the downloads folder"},
        {"relative.mp4", "the path is not directly inside the downloads folder"},
        {"", "the path is not directly inside the downloads folder"},
        {folder + "/sub", "the path is not a regular file"},
        {folder + "/link.mp4", "the path is not a regular file"},
        {folder + std::string("/x.mp4\0/../../outside.txt", 25), "the path contains a NUL character"},
    };
    for (const Case& c : cases) {
        // The start answers an id whatever the path; the refusal arrives as the finished job's
        // error.
        const std::string id = app.start(server.url("/big?size=10"), c.path);
        EXPECT_EQ(app.finished(id)["error"], "Could not create output file: " + c.cause) << c.path;
    }
    // No refused job touched the file behind the link, the link itself or the sub-folder.
    EXPECT_EQ(read_file(outside), "precious");
    EXPECT_TRUE(fs::is_symlink(app.folder() / "link.mp4"));
    EXPECT_TRUE(fs::is_empty(app.folder() / "sub"));
}

TEST_F(DownloadCommands, CancelRefusals) {
    // app.finished waits for this job to end before the refusals below are tried.
    const std::string id = app.start("http://127.0.0.1:9/x", app.folder() / "a.mp4");
    app.finished(id);
    // These are near misses of the real id (a short id, empty, a leading blank, an upper-case
    // prefix); each is refused, so ids must match exactly.
    for (const std::string& other : {std::string("dl_1"), std::string(""), " " + id, "DL_" + id.substr(3)})
        EXPECT_EQ(rejection(cancel({{"downloadId", other}})), "No active download with that id.") << other;
    EXPECT_EQ(rejection(cancel(Json::object())),
              "invalid args `downloadId` for command `cancel_download`: command cancel_download missing required key "
              "downloadId");
    EXPECT_EQ(rejection(cancel({{"downloadId", 5}})),
              "invalid args `downloadId` for command `cancel_download`: invalid type: integer `5`, expected a string");
    // None of the refused cancels reached the real job, so its flag is still false.
    EXPECT_FALSE(app.registry().jobs.at(id)->load());
}

TEST_F(DownloadCommands, DirectoryIsCreatedOnDemand) {
    // With the app's whole data folder gone, the command must create the downloads folder along
    // with its parents.
    fs::remove_all(app.data_home() / "com.brunmoltexar.kelvo");
    const auto first = directory();
    EXPECT_EQ(Json::parse(first.body), app.folder().string());
    EXPECT_TRUE(fs::is_directory(app.folder()));
    EXPECT_EQ(directory().body, first.body);
    // After deletion the same path is answered and the folder exists again, so it is created on
    // each call rather than only the first.
    fs::remove(app.folder());
    EXPECT_EQ(directory().body, first.body);
    EXPECT_TRUE(fs::is_directory(app.folder()));

    fs::remove(app.folder());
    // A plain file in the folder's place makes creation fail with the OS error text, where 17 is
    // "File exists".
    write_file(app.folder(), "");
    EXPECT_EQ(rejection(directory()), "Could not create downloads directory: File exists (os error 17)");
}

TEST_F(DownloadCommands, DirectoryTextReplacesBytesThatAreNotUtf8) {
    // A lone \xe9 byte is not valid UTF-8, so the path cannot go into the reply text as it stands.
    const std::string data_home = app.data_home().string() + "/caf\xe9";
    setenv("XDG_DATA_HOME", data_home.c_str(), 1);
    const auto reply = directory();
    ASSERT_TRUE(reply.ok) << reply.body;
    // The reply shows U+FFFD (bytes EF BF BD) in place of the bad byte, while the folder on disk
    // keeps the original byte.
    EXPECT_EQ(Json::parse(reply.body), app.data_home().string() + "/caf\xef\xbf\xbd/com.brunmoltexar.kelvo/downloads");
    EXPECT_TRUE(fs::is_directory(data_home + "/com.brunmoltexar.kelvo/downloads"));
}

TEST_F(DownloadCommands, DirectoryWithoutAnyDataFolder) {
    unsetenv("XDG_DATA_HOME");
    const std::string home = getenv("HOME") ? getenv("HOME") : "";
    // With neither XDG_DATA_HOME nor HOME set, there is no data folder to fall back on; HOME is
    // then restored, as an empty string if it was unset.
    unsetenv("HOME");
    EXPECT_EQ(rejection(directory()), "Could not resolve app data directory: unknown path");
    setenv("HOME", home.c_str(), 1);
}

TEST_F(DownloadCommands, DeleteRemovesOnlyRegularFilesDirectlyInsideTheFolder) {
    const fs::path file = app.folder() / "movie.mp4";
    write_file(file, "data");
    // Delete ignores the extra key, answers null and removes the file; a second delete reports the
    // OS error for a missing file.
    EXPECT_EQ(remove({{"filePath", file.string()}, {"extra", 1}}).body, "null");
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(rejection(remove({{"filePath", file.string()}})),
              "Could not delete download file: No such file or directory (os error 2)");

    const fs::path outside = make_traps();
    const std::string folder = app.folder().string();
    struct Case {
        std::string path;
        std::string cause;
    };
    // These are the same location and type checks as for jobs, refused before any deletion; length
    // 11 keeps the NUL and the "x", and cut at the NUL the path would name the link.
    const Case cases[] = {
        {outside.string(), "the path is not directly inside the downloads folder"},
        {folder + "/../outside.txt", "the path is not directly inside the downloads folder"},
        {folder + "/sub", "the path is not a regular file"},
        {folder + "/link.mp4", "the path is not a regular file"},
        {folder + std::string("/link.mp4\0x", 11), "the path contains a NUL character"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rejection(remove({{"filePath", c.path}})), "Could not delete download file: " + c.cause) << c.path;
    // Every trap survives the refused deletes.
    EXPECT_EQ(read_file(outside), "precious");
    EXPECT_TRUE(fs::is_symlink(app.folder() / "link.mp4"));
    EXPECT_TRUE(fs::is_directory(app.folder() / "sub"));

    EXPECT_EQ(
        rejection(remove(Json::object())),
        "invalid args `filePath` for command `delete_download`: command delete_download missing required key filePath");
    // A null path is a type error, not a missing key.
    EXPECT_EQ(rejection(remove({{"filePath", nullptr}})),
              "invalid args `filePath` for command `delete_download`: invalid type: null, expected a string");
}
