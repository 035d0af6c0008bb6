// "plugin:fs|read_text_file": the subtitle file the user picked, as UTF-8 text.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "plugin_harness.hpp"

using kelvo::testing::PluginHarness;
using shell::Json;

namespace {

namespace fs = std::filesystem;

class ReadTextFile : public ::testing::Test {
protected:
    void SetUp() override {
        // Each test gets a directory named after the process id, and TearDown removes it with
        // everything inside.
        dir = fs::temp_directory_path() / ("kelvo-fs-" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Writes in binary mode so the file holds exactly these bytes, then returns its path.
    fs::path write(const std::string& name, std::string_view bytes) {
        const fs::path path = dir / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    // read requires success and returns the parsed value. refusal returns the rejection text, or
    // "" on success.
    Json read(const fs::path& path) { return harness.value("plugin:fs|read_text_file", {{"path", path.string()}}); }
    std::string refusal(const fs::path& path) {
        return harness.rejection("plugin:fs|read_text_file", {{"path", path.string()}});
    }

    fs::path dir;
    PluginHarness harness;
};

// Files decode as UTF-8 with a single leading byte order mark removed. Each invalid byte or
// cut-off sequence becomes one replacement character, so the two bad bytes give two and the
// truncated sequence gives one. Every case overwrites the same "sub.srt".
TEST_F(ReadTextFile, DecodesUtf8DroppingTheByteOrderMarkAndReplacingBadBytes) {
    const struct {
        std::string_view bytes;
        std::string_view text;
    } cases[] = {
        {"1\n00:00:01,000 --> 00:00:02,000\nÜber\n", "1\n00:00:01,000 --> 00:00:02,000\nÜber\n"},
        {"\xEF\xBB\xBFWEBVTT\n", "WEBVTT\n"},
        // Only one leading mark goes; a second one is text.
        {"\xEF\xBB\xBF\xEF\xBB\xBFx", "\xEF\xBB\xBFx"},
        {"caf\xE9 \xFF\xFE ok", "caf\xEF\xBF\xBD \xEF\xBF\xBD\xEF\xBF\xBD ok"},
        {"cut \xE2\x82", "cut \xEF\xBF\xBD"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(read(write("sub.srt", c.bytes)), c.text) << c.bytes;
}

// A sparse file one byte over 64 MiB is refused with a size message, while a file of exactly 64
// MiB is read in full.
TEST_F(ReadTextFile, RefusesWhatIsNoSmallRegularFile) {
    const fs::path big = dir / "huge.srt";
    std::ofstream(big).close();
    fs::resize_file(big, (64u << 20) + 1);  // sparse: no 64 MiB written
    EXPECT_EQ(refusal(big), "Failed to read file " + big.string() + ": the file is larger than 64 MiB");
    const std::string most(64u << 20, 'a');
    // Rewriting the same path truncates it and leaves exactly the limit, all ASCII.
    std::ofstream(big, std::ios::binary) << most;
    // Minutes, not the usual guard: 64 MiB through a sanitizer build on a busy machine. The
    // answer is compared as sent: parsing it back would be most of the test's time.
    const auto reply = harness.call("plugin:fs|read_text_file", {{"path", big.string()}}, std::chrono::minutes(5));
    EXPECT_TRUE(reply.ok);
    // ASCII letters need no escaping, so the body is the text wrapped in quotes.
    EXPECT_TRUE(reply.body == '"' + most + '"');

    // A directory and a FIFO are both refused as not regular files. Opening a FIFO to read would
    // block until a writer appeared.
    EXPECT_EQ(refusal(dir), "Failed to read file " + dir.string() + ": not a regular file");
    const fs::path fifo = dir / "pipe.srt";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(refusal(fifo), "Failed to read file " + fifo.string() + ": not a regular file");
    // A missing file reports the system error text after the path.
    EXPECT_EQ(refusal(dir / "missing.srt"),
              "Failed to read file " + (dir / "missing.srt").string() + ": No such file or directory");
    // With no path at all, the generic missing-key error names the key and the command.
    EXPECT_EQ(harness.rejection("plugin:fs|read_text_file", Json::object()),
              "invalid args `path` for command `plugin:fs|read_text_file`: command plugin:fs|read_text_file missing "
              "required key path");
}

TEST_F(ReadTextFile, OnlyPathsOfTheScopeAreRead) {
    shell::Context context = kelvo::testing::service_context();
    auto entries = std::vector<shell::acl::Entry>{{"plugin:fs|read_text_file", "main", 0}};
    // The only entry is read_text_file with scope 0, and scope 0 allows only paths under dir/subs.
    context.permissions = shell::acl::PermissionSet(entries, {{{{.url = {}, .path = dir.string() + "/subs/**"}}, {}}});
    PluginHarness scoped(std::move(context));
    const fs::path inside = write("subs-ok.srt", "x");
    fs::create_directories(dir / "subs");
    // The file is written in dir by the helper and then renamed into subs, which lies inside the
    // scope.
    fs::rename(inside, dir / "subs/a.srt");
    EXPECT_EQ(scoped.value("plugin:fs|read_text_file", {{"path", (dir / "subs/a.srt").string()}}), "x");
    // This path starts with dir/subs, but '..' leads out of it, and the refusal quotes the path as
    // given.
    const std::string outside = (dir / "subs/../secret.txt").string();
    write("secret.txt", "s");
    EXPECT_EQ(scoped.rejection("plugin:fs|read_text_file", {{"path", outside}}), "forbidden path: " + outside);
}

}  // namespace
