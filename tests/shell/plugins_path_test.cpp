// The built-in "path", "app" and "event" plug-ins, called as the page calls them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "plugin_harness.hpp"

using kelvo::testing::PluginHarness;
using shell::Json;

namespace {

// One row of the table. A null `expected` marks a call whose reply must be a failure; for those
// rows only `reply.ok` is checked, not the body.
struct PathCase {
    const char* command;
    // The arguments object, with the keys the page sends: "paths" for join and resolve, "path" and
    // the optional "ext" for the others.
    Json args;
    Json expected;  // a string result, or null when the call must fail
};

// Each row is sent as a call and checked against its expected result. Some rows show the lexical
// rules: joining "a", "..", "..", "b" gives "../b", because "a/.." cancels out and the second ".."
// has nothing left to cancel. Two empty segments join to ".". A later absolute segment such as
// "/etc" restarts resolve. extname returns only the last extension, without its dot, and fails for
// a leading-dot name like ".hidden". dirname and basename of "/" must fail.
TEST(PathPlugin, LexicalPathCommands) {
    PluginHarness harness;
    const std::vector<PathCase> cases = {
        {"join", {{"paths", {"/data/recordings", "News — 2026-01-01.ts"}}}, "/data/recordings/News — 2026-01-01.ts"},
        {"join", {{"paths", {"/data/", "/b", "c/"}}}, "/data/b/c"},
        {"join", {{"paths", {"a", "..", "..", "b"}}}, "../b"},
        {"join", {{"paths", {"", ""}}}, "."},
        {"normalize", {{"path", "/foo/bar//baz/asdf/quux/.."}}, "/foo/bar/baz/asdf"},
        {"normalize", {{"path", "/../a/./b/"}}, "/a/b"},
        {"dirname", {{"path", "/a/b/c.ts"}}, "/a/b"},
        {"dirname", {{"path", "/a/b/"}}, "/a"},
        {"dirname", {{"path", "/a"}}, "/"},
        {"dirname", {{"path", "/"}}, nullptr},
        {"basename", {{"path", "/a/b/c.srt"}}, "c.srt"},
        {"basename", {{"path", "/a/b/c.srt"}, {"ext", ".srt"}}, "c"},
        {"basename", {{"path", "/a/b/"}}, "b"},
        {"basename", {{"path", "/"}}, nullptr},
        {"extname", {{"path", "/a/film.en.vtt"}}, "vtt"},
        {"extname", {{"path", "/a/.hidden"}}, nullptr},
        {"extname", {{"path", "/a/noext"}}, nullptr},
        {"resolve", {{"paths", {"/tmp", "x", "../y"}}}, "/tmp/y"},
        {"resolve", {{"paths", {"/tmp", "/etc", "z"}}}, "/etc/z"},
    };
    for (const auto& c : cases) {
        // Commands are addressed as "plugin:path|<name>", the same string the page passes, so the
        // table stores only the name.
        const auto reply = harness.call(std::string("plugin:path|") + c.command, c.args);
        if (c.expected.is_null()) {
            EXPECT_FALSE(reply.ok) << c.command << " " << c.args.dump();
        } else {
            EXPECT_TRUE(reply.ok) << c.command << " " << c.args.dump() << ": " << reply.body;
            // The body is parsed only on success: a failed reply carries an error text, and the
            // failed EXPECT_TRUE above already reports it.
            if (reply.ok) {
                EXPECT_EQ(Json::parse(reply.body), c.expected) << c.command << " " << c.args.dump();
            }
        }
    }
    // is_absolute answers a boolean rather than a string, so it is checked apart from the table.
    EXPECT_EQ(harness.value("plugin:path|is_absolute", {{"path", "/x"}}), true);
    EXPECT_EQ(harness.value("plugin:path|is_absolute", {{"path", "x/y"}}), false);
    // A string given where the array "paths" is expected is refused before the command runs. The
    // message names both the argument and the command.
    EXPECT_EQ(harness.rejection("plugin:path|join", {{"paths", "a"}}),
              "invalid args `paths` for command `plugin:path|join`: invalid type: string \"a\", expected a sequence");
    // The dirname("/") row that the table only expects to fail carries this reason.
    EXPECT_EQ(harness.rejection("plugin:path|dirname", {{"path", "/"}}), "Couldn't get the parent directory");
}

TEST(PathPlugin, ResolvesTheApplicationFolders) {
    const auto data_home = std::filesystem::temp_directory_path() / "kelvo-path-test";
    setenv("XDG_DATA_HOME", data_home.c_str(), 1);
    PluginHarness harness;
    EXPECT_EQ(harness.value("plugin:path|resolve_directory", {{"directory", "appLocalData"}}),
              (data_home / "com.brunmoltexar.kelvo").string());
    EXPECT_EQ(harness.value("plugin:path|resolve_directory",
                            {{"directory", "appLocalData"}, {"path", "recordings/../downloads"}}),
              (data_home / "com.brunmoltexar.kelvo/downloads").string());
    EXPECT_EQ(harness.rejection("plugin:path|resolve_directory", {{"directory", "everywhere"}}),
              "unknown directory: everywhere");
    unsetenv("XDG_DATA_HOME");
}

TEST(AppPlugin, TellsTheApplicationsIdentity) {
    PluginHarness harness;
    EXPECT_EQ(harness.value("plugin:app|name"), "Kelvo");
    EXPECT_EQ(harness.value("plugin:app|version"), "0.1.14");
    EXPECT_EQ(harness.value("plugin:app|identifier"), "com.brunmoltexar.kelvo");
    EXPECT_TRUE(harness.value("plugin:app|shell_version").is_string());
    EXPECT_TRUE(harness.value("plugin:app|bundle_type").is_null());
    EXPECT_EQ(harness.value("plugin:app|supports_multiple_windows"), false);
}

TEST(EventPlugin, EmitsToEveryWindowAndToNamedOnes) {
    PluginHarness harness;
    const Json first = harness.value("plugin:event|listen", {{"event", "recording-finished"}, {"handler", 1}});
    const Json second = harness.value("plugin:event|listen", {{"event", "recording-finished"}, {"handler", 2}});
    EXPECT_NE(first, second);
    EXPECT_TRUE(
        harness.value("plugin:event|unlisten", {{"event", "recording-finished"}, {"eventId", first}}).is_null());

    harness.value("plugin:event|emit", {{"event", "page-said"}, {"payload", {{"a", 1}}}});
    harness.value("plugin:event|emit_to", {{"target", "main"}, {"event", "to-main"}, {"payload", "x"}});
    harness.value("plugin:event|emit_to", {{"target", "settings"}, {"event", "to-nobody"}, {"payload", "x"}});
    harness.value("plugin:event|emit", {{"event", "no-payload"}});
    const auto events = harness.backend.taken_events();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0], std::make_pair(std::string("page-said"), std::string("{\"a\":1}")));
    EXPECT_EQ(events[1], std::make_pair(std::string("to-main"), std::string("\"x\"")));
    EXPECT_EQ(events[2], std::make_pair(std::string("no-payload"), std::string("null")));

    // Names reach the page's script: anything beyond the plain alphabet is refused.
    for (const char* name : {"", "a b", "x');alert(1);('", "bad\"quote"})
        EXPECT_EQ(harness.rejection("plugin:event|emit", {{"event", name}}),
                  "Event name must include only alphanumeric characters, `-`, `/`, `:` and `_`.")
            << name;
    EXPECT_TRUE(harness.backend.taken_events().empty());
}

}  // namespace
