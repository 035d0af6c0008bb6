/*
 * Checks how the IPC argument readers word a missing or mistyped key, and how replies encode text.
 * call_with builds a Call from a command and a payload, fills the other fields with fixed values
 * and uses a reply channel that discards what it gets. failure_of runs arg_text and returns the
 * text of the shell::Error it throws, or a marker when it returns normally. Each test compares
 * those texts exactly.
 */
#include <gtest/gtest.h>

#include "shell/error.hpp"
#include "shell/ipc.hpp"

using shell::Json;
using shell::ipc::Call;

namespace {

Call call_with(std::string command, shell::ipc::Payload payload) {
    // The reply channel drops any reply, since these tests read results straight from arg_text and
    // never through a reply.
    return Call{std::move(command),
                std::move(payload),
                "",
                true,
                "main",
                nullptr,
                nullptr,
                shell::ipc::ReplyChannel([](shell::ipc::Reply) {})};
}

std::string failure_of(const Call& call, std::string_view key) {
    try {
        shell::ipc::arg_text(call, key);
    } catch (const shell::Error& error) {
        return error.what();
    }
    // Reached only when arg_text returned without throwing, so a case that should have failed
    // shows this marker in the mismatch.
    return "<no failure>";
}

}  // namespace

TEST(ArgumentReaders, ReadTextMember) {
    auto call = call_with("stop_recording", Json{{"recordingId", "rec_1"}, {"other", 5}});
    EXPECT_EQ(shell::ipc::arg_text(call, "recordingId"), "rec_1");
}

// Every text starts with the key and command in backticks. A non-object payload or an absent key
// is reported as a missing key, and a bytes payload is named as such. A wrong JSON type is named
// with its value, and floats keep a decimal point, as in 2.0.
TEST(ArgumentReaders, FailureTexts) {
    struct Case {
        shell::ipc::Payload payload;
        std::string expected;
    };
    const std::string prefix = "invalid args `filePath` for command `delete_download`: ";
    const std::vector<Case> cases = {
        {Json::object(), prefix + "command delete_download missing required key filePath"},
        {Json::array({1}), prefix + "command delete_download missing required key filePath"},
        {shell::ipc::Bytes{1, 2},
         prefix + "command delete_download expected a value for key filePath but the IPC call used a bytes payload"},
        {Json{{"filePath", 5}}, prefix + "invalid type: integer `5`, expected a string"},
        {Json{{"filePath", -7}}, prefix + "invalid type: integer `-7`, expected a string"},
        {Json{{"filePath", 1.5}}, prefix + "invalid type: floating point `1.5`, expected a string"},
        {Json{{"filePath", 2.0}}, prefix + "invalid type: floating point `2.0`, expected a string"},
        {Json{{"filePath", true}}, prefix + "invalid type: boolean `true`, expected a string"},
        {Json{{"filePath", nullptr}}, prefix + "invalid type: null, expected a string"},
        {Json{{"filePath", Json::array()}}, prefix + "invalid type: sequence, expected a string"},
        {Json{{"filePath", Json::object()}}, prefix + "invalid type: map, expected a string"},
    };
    for (const auto& c : cases) EXPECT_EQ(failure_of(call_with("delete_download", c.payload), "filePath"), c.expected);
}

TEST(ArgumentReaders, MissingKeyNamesKeyAndCommandTwice) {
    auto call = call_with("stop_recording", Json::object());
    EXPECT_EQ(failure_of(call, "recordingId"),
              "invalid args `recordingId` for command `stop_recording`: "
              "command stop_recording missing required key recordingId");
}

TEST(Replies, TextResultsAreJsonStringLiterals) {
    EXPECT_EQ(shell::ipc::text_to_json("C:\\Users\\a \"b\"\n\x01/\x7f"),
              "\"C:\\\\Users\\\\a \\\"b\\\"\\n\\u0001/\x7f\"");
    EXPECT_EQ(shell::ipc::Reply::null().body, "null");
    auto error = shell::ipc::Reply::error("No active recording with that id.");
    EXPECT_FALSE(error.ok);
    EXPECT_EQ(Json::parse(error.body), "No active recording with that id.");
}

TEST(Replies, DescribesStringsWithQuotes) {
    // A string is described by its type name followed by its JSON-quoted form, with inner quotes
    // escaped.
    EXPECT_EQ(shell::ipc::describe_json_value(Json("a\"b")), "string \"a\\\"b\"");
}
