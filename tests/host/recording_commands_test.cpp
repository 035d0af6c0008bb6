/*
 * Tests the recording commands through RecordingApp: start_recording, stop_recording,
 * delete_recording, running_recordings and recordings_directory are invoked by name, and their
 * replies, the jobs' finished events and the registry are checked. app.start returns the id a
 * start answered with, app.finished waits for that id's finished event, and rejection reads a
 * refused reply's text. Tests that change environment variables restore them before asserting, so
 * a failed check cannot leave the process without them.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <thread>

#include "recording_harness.hpp"

using kelvo::testing::RecordingApp;
using kelvo::testing::rejection;
using shell::Json;

namespace {

// Each wrapper sends one command and returns the reply app.invoke got for it.
class RecordingCommands : public ::testing::Test {
protected:
    RecordingApp app;

    shell::ipc::Reply start(shell::ipc::Payload args) { return app.invoke("start_recording", std::move(args)); }
    shell::ipc::Reply stop(shell::ipc::Payload args) { return app.invoke("stop_recording", std::move(args)); }
    shell::ipc::Reply remove(shell::ipc::Payload args) { return app.invoke("delete_recording", std::move(args)); }
    shell::ipc::Reply directory() { return app.invoke("recordings_directory", Json::object()); }
};

}  // namespace

TEST_F(RecordingCommands, StartAnswersWithTheIdBeforeAnyEventOfItsJob) {
    const std::string id = app.start(app.server().url("/files/vod/index.m3u8"), "first.ts");
    // The id is "rec_" and thirteen digits whose first is not zero.
    EXPECT_TRUE(std::regex_match(id, std::regex("rec_[1-9][0-9]{12}"))) << id;
    EXPECT_EQ(app.finished(id)["status"], "completed");
    // log_of keeps record order, so a reply at the front means the id was answered before any
    // event of its job.
    EXPECT_EQ(app.log_of(id).front().kind, "reply");
    EXPECT_TRUE(app.registry().jobs.contains(id));

    // Jobs that fail at once still come after their answer.
    for (int i = 0; i < 20; ++i) {
        // A start that fails at once races its own reply; twenty rounds give that race room to
        // show.
        const std::string failing = app.start("not a url", "failing" + std::to_string(i) + ".ts");
        EXPECT_EQ(app.finished(failing)["error"], "Request failed: builder error");
        EXPECT_EQ(app.log_of(failing).front().kind, "reply") << failing;
    }
}

TEST_F(RecordingCommands, StartsInTheSameMillisecondGetDifferentIds) {
    constexpr int kStarts = 40;
    std::vector<std::string> ids(kStarts);
    std::vector<std::thread> callers;
    for (int i = 0; i < kStarts; ++i)
        callers.emplace_back([&, i] { ids[i] = app.start("ftp://127.0.0.1/x", "same" + std::to_string(i) + ".ts"); });
    for (auto& caller : callers) caller.join();
    // Forty distinct ids in the set means no two starts shared one.
    EXPECT_EQ(std::set<std::string>(ids.begin(), ids.end()).size(), static_cast<std::size_t>(kStarts));
    for (const auto& id : ids) EXPECT_EQ(app.finished(id)["status"], "error") << id;
}

// The args key may hold an object or a two-element array; keys match case by case, so "URL" counts
// as missing.
TEST_F(RecordingCommands, StartRejectsMalformedArgumentsWithTheShellsText) {
    const std::string frame = "invalid args `args` for command `start_recording`: ";
    const std::pair<shell::ipc::Payload, std::string> cases[] = {
        {Json::object(), "command start_recording missing required key args"},
        {Json::array({1}), "command start_recording missing required key args"},
        {shell::ipc::Bytes{1, 2},
         "command start_recording expected a value for key args but the IPC call used a bytes payload"},
        {Json{{"args", {{"outputPath", "/x.ts"}}}}, "missing field `url`"},
        {Json{{"args", Json::object()}}, "missing field `url`"},
        {Json{{"args", {{"URL", "u"}, {"outputPath", "/x.ts"}}}}, "missing field `url`"},
        {Json{{"args", {{"url", "u"}}}}, "missing field `outputPath`"},
        {Json{{"args", {{"url", 5}, {"outputPath", true}}}}, "invalid type: boolean `true`, expected a string"},
        {Json{{"args", {{"url", nullptr}, {"outputPath", "/x.ts"}}}}, "invalid type: null, expected a string"},
        {Json{{"args", nullptr}}, "invalid type: null, expected struct StartRecordingArgs"},
        {Json{{"args", "text"}}, "invalid type: string \"text\", expected struct StartRecordingArgs"},
        {Json{{"args", 1.5}}, "invalid type: floating point `1.5`, expected struct StartRecordingArgs"},
        {Json{{"args", Json::array()}}, "invalid length 0, expected struct StartRecordingArgs with 2 elements"},
        {Json{{"args", {"u"}}}, "invalid length 1, expected struct StartRecordingArgs with 2 elements"},
        {Json{{"args", {"u", 7}}}, "invalid type: integer `7`, expected a string"},
        {Json{{"args", {"u", "/x.ts", "extra"}}}, "invalid length 3, expected fewer elements in array"},
    };
    // Every cause arrives wrapped in the same frame naming `args` and the command.
    for (const auto& [payload, cause] : cases) EXPECT_EQ(rejection(start(payload)), frame + cause);
    // No refused start leaves a job behind.
    EXPECT_TRUE(app.registry().jobs.empty());

    // Both accepted forms, with members beyond the record's ignored.
    const std::string url = app.server().url("/files/custom/none.m3u8");
    // Members beyond url and outputPath, and keys beside args, are ignored; the missing playlist
    // makes each accepted job end with a 404 error.
    for (const Json& args : {Json{{"url", url}, {"outputPath", (app.folder() / "a.ts").string()}, {"extra", {1, 2}}},
                             Json::array({url, (app.folder() / "b.ts").string()})}) {
        const auto reply = start(Json{{"args", args}, {"other", true}});
        EXPECT_TRUE(reply.ok) << reply.body;
        EXPECT_EQ(app.finished(Json::parse(reply.body).get<std::string>())["error"],
                  "Server returned status 404 Not Found");
    }
}

TEST_F(RecordingCommands, StopRaisesTheFlagOfExactlyThatId) {
    // The stalling address keeps the job running until stop reaches it.
    const std::string id = app.start(app.server().url("/stall-head"), "stalled.ts");
    const auto reply = stop(Json{{"recordingId", id}});
    EXPECT_TRUE(reply.ok);
    EXPECT_EQ(reply.body, "null");
    // The finished payload must hold exactly these three members, with error null on a stop.
    EXPECT_EQ(app.finished(id, std::chrono::seconds(3)),
              (Json{{"recordingId", id}, {"status", "stopped"}, {"error", nullptr}}));
    // Stopping a job that already ended still answers null.
    EXPECT_EQ(stop(Json{{"recordingId", id}}).body, "null");  // again, after the end

    // An upper-case first letter, a leading space and a short id are each unknown: ids match
    // exactly.
    std::string upper = id;
    upper[0] = 'R';
    for (const std::string& other : {upper, " " + id, std::string("rec_0")})
        EXPECT_EQ(rejection(stop(Json{{"recordingId", other}})), "No active recording with that id.");
    EXPECT_EQ(rejection(stop(Json::object())),
              "invalid args `recordingId` for command `stop_recording`: command stop_recording missing required key "
              "recordingId");
    EXPECT_EQ(rejection(stop(Json{{"recordingId", 5}})),
              "invalid args `recordingId` for command `stop_recording`: invalid type: integer `5`, expected a string");
    // Only the one started job is in the registry; refused stops add none.
    EXPECT_EQ(app.registry().jobs.size(), 1u);
}

// running_until polls because a task leaves the list only just after its finished event.
TEST_F(RecordingCommands, RunningListsTheRecordingsWhoseTaskHasNotEnded) {
    EXPECT_EQ(app.running_until("running_recordings", Json::array()), Json::array());
    const std::string ended = app.start(app.server().url("/files/vod/index.m3u8"), "ended.ts");
    ASSERT_EQ(app.finished(ended)["status"], "completed");
    const std::string first = app.start(app.server().url("/stall-head"), "first.ts");
    const std::string second = app.start(app.server().url("/stall-head"), "second.ts");
    // The two stalled jobs are listed, and the completed one is not.
    EXPECT_EQ(app.running_until("running_recordings", Json::array({first, second})), Json::array({first, second}));

    EXPECT_EQ(stop(Json{{"recordingId", first}}).body, "null");
    app.finished(first, std::chrono::seconds(3));
    EXPECT_EQ(app.running_until("running_recordings", Json::array({second})), Json::array({second}));
    EXPECT_EQ(stop(Json{{"recordingId", second}}).body, "null");
    app.finished(second, std::chrono::seconds(3));
    EXPECT_EQ(app.running_until("running_recordings", Json::array()), Json::array());
    // A stop after the end still finds the job.
    EXPECT_EQ(stop(Json{{"recordingId", first}}).body, "null");
}

TEST_F(RecordingCommands, DirectoryIsMadeOnDemandBelowTheLocalDataFolder) {
    // Removing the app's data folder makes the first directory call create it; the second call
    // finds it already there and answers the same path.
    std::filesystem::remove_all(app.data_home() / "com.brunmoltexar.kelvo");
    for (int i = 0; i < 2; ++i) {
        const auto reply = directory();
        ASSERT_TRUE(reply.ok) << reply.body;
        EXPECT_EQ(Json::parse(reply.body), app.folder().string());
        EXPECT_TRUE(std::filesystem::is_directory(app.folder()));
    }
    std::filesystem::remove_all(app.folder());
    // A regular file where the folder belongs makes creation fail with the system's file-exists
    // text.
    std::ofstream(app.folder()) << "in the way";
    EXPECT_EQ(rejection(directory()), "Could not create recordings directory: File exists (os error 17)");

    // With both XDG_DATA_HOME and HOME unset there is nothing to resolve the data folder from;
    // HOME is saved first so it can be put back.
    const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
    unsetenv("XDG_DATA_HOME");
    unsetenv("HOME");
    const auto unresolved = directory();
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_DATA_HOME", app.data_home().c_str(), 1);
    EXPECT_EQ(rejection(unresolved), "Could not resolve app data directory: unknown path");
}

TEST_F(RecordingCommands, DirectoryTextReplacesBytesThatAreNotUtf8) {
    // The lone byte is not valid UTF-8: the reply text carries the replacement character's bytes
    // in its place, while the folder on disk keeps the raw byte.
    const std::string data_home = app.data_home().string() + "/caf\xe9";
    setenv("XDG_DATA_HOME", data_home.c_str(), 1);
    const auto reply = directory();
    setenv("XDG_DATA_HOME", app.data_home().c_str(), 1);
    ASSERT_TRUE(reply.ok) << reply.body;
    EXPECT_EQ(Json::parse(reply.body), app.data_home().string() + "/caf\xef\xbf\xbd/com.brunmoltexar.kelvo/recordings");
    EXPECT_TRUE(std::filesystem::is_directory(data_home + "/com.brunmoltexar.kelvo/recordings"));
}

TEST_F(RecordingCommands, DeleteRemovesOnlyRegularFilesDirectlyInsideTheFolder) {
    const auto file = app.folder() / "old.ts";
    std::ofstream(file) << "ts";
    // The extra "other" member is ignored; a removed file then fails a second time with the
    // system's no-such-file text.
    const auto reply = remove(Json{{"filePath", file.string()}, {"other", 1}});
    EXPECT_TRUE(reply.ok);
    EXPECT_EQ(reply.body, "null");
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_EQ(rejection(remove(Json{{"filePath", file.string()}})),
              "Could not delete recording file: No such file or directory (os error 2)");

    const auto outside = app.data_home() / "keep.ts";
    std::ofstream(outside) << "keep";
    std::filesystem::create_symlink(outside, app.folder() / "link.ts");
    std::filesystem::create_directory(app.folder() / "sub.ts");
    // A path outside, one that goes back out through "..", a link inside to an outside file, a
    // directory inside, the folder itself, and a name with an embedded NUL are each refused with
    // its own cause.
    const std::pair<std::string, std::string> refused[] = {
        {outside.string(), "the path is not directly inside the recordings folder"},
        {(app.folder() / ".." / "keep.ts").string(), "the path is not directly inside the recordings folder"},
        {(app.folder() / "link.ts").string(), "the path is not a regular file"},
        {(app.folder() / "sub.ts").string(), "the path is not a regular file"},
        {app.folder().string(), "the path is not directly inside the recordings folder"},
        {(app.folder() / "x").string() + std::string("\0.ts", 4), "the path contains a NUL character"},
    };
    for (const auto& [path, cause] : refused)
        EXPECT_EQ(rejection(remove(Json{{"filePath", path}})), "Could not delete recording file: " + cause) << path;
    // Every refusal left its target in place: the outside file, the link and the directory remain.
    EXPECT_TRUE(std::filesystem::exists(outside));
    EXPECT_TRUE(std::filesystem::is_symlink(app.folder() / "link.ts"));
    EXPECT_TRUE(std::filesystem::is_directory(app.folder() / "sub.ts"));

    // Argument failures name `filePath` in the same frame as the other commands use.
    const std::string frame = "invalid args `filePath` for command `delete_recording`: ";
    EXPECT_EQ(rejection(remove(Json::object())), frame + "command delete_recording missing required key filePath");
    EXPECT_EQ(rejection(remove(Json{{"filePath", nullptr}})), frame + "invalid type: null, expected a string");
}
