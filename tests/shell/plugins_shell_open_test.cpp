// "plugin:shell|open": web, mail and phone addresses go to the desktop's default handler as
// its argument; anything else is refused and nothing is started.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "plugin_harness.hpp"

using kelvo::testing::PluginHarness;

namespace {

namespace fs = std::filesystem;

// A desktop whose default handler for https and mailto addresses is a script that writes its
// argument to `opened` in `dir`.
void install_test_handler(const fs::path& dir) {
    // The test desktop follows the XDG layout: the .desktop entry goes under data/applications,
    // and the default-handler list goes under config.
    fs::create_directories(dir / "data/applications");
    fs::create_directories(dir / "config");
    const fs::path script = dir / "opener.sh";
    // The script writes its first argument verbatim, with printf '%s' and no trailing newline, to
    // opened.part. It then renames that file to opened, so wait_for_file only ever sees the
    // complete text.
    std::ofstream(script) << "#!/bin/sh\nprintf '%s' \"$1\" > '" << (dir / "opened.part").string() << "'\nmv '"
                          << (dir / "opened.part").string() << "' '" << (dir / "opened").string() << "'\n";
    // owner_all includes the execute bit, so the handler can run the script.
    fs::permissions(script, fs::perms::owner_all);
    // "%u" in Exec is where the address is placed, as a single argument to the script.
    std::ofstream(dir / "data/applications/kelvo-test-opener.desktop")
        << "[Desktop Entry]\nType=Application\nName=Test opener\nExec=" << script.string()
        << " %u\nMimeType=x-scheme-handler/https;x-scheme-handler/mailto;\n";
    std::ofstream(dir / "config/mimeapps.list") << "[Default Applications]\n"
                                                   "x-scheme-handler/https=kelvo-test-opener.desktop\n"
                                                   "x-scheme-handler/mailto=kelvo-test-opener.desktop\n";
    setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
    // XDG_DATA_DIRS points at a folder that is never created, so system-wide desktop entries
    // cannot take the place of the test's handler.
    setenv("XDG_DATA_DIRS", (dir / "none").c_str(), 1);
}

std::string wait_for_file(const fs::path& path) {
    // Polls up to 200 times at 50 ms, about 10 seconds. If the file never appears, the stream
    // fails to open and the result is an empty string.
    for (int i = 0; i < 200 && !fs::exists(path); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::ifstream file(path);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

TEST(ShellOpen, RefusesAnythingButWebMailAndPhoneAddresses) {
    PluginHarness harness;
    // Each case must be refused with the same message: a file URL, a bare path, a shell command, a
    // javascript scheme, http addresses with no slashes, no host or a space, another scheme, an
    // upper-case scheme broken by a newline, and the empty string.
    for (const char* address : {"file:///bin/sh", "/bin/sh", "sh -c 'touch /tmp/x'", "javascript:alert(1)",
                                "https:no-slashes", "https://", "http://a b", "smb://host/share", "HTTPS\n://x", ""}) {
        EXPECT_EQ(
            harness.rejection("plugin:shell|open", {{"path", address}}),
            std::string("Not allowed to open ") + address + ": only http, https, mailto and tel addresses are opened")
            << address;
    }
    // Naming a program in "with" is refused even when the address itself is one that would be
    // opened.
    EXPECT_EQ(harness.rejection("plugin:shell|open", {{"path", "https://example.com"}, {"with", "/bin/sh"}}),
              "Not allowed to open https://example.com: a program of the caller's choice is never started");
    // In the refusal message, the user info, the two path segments after "live" and the query
    // value are each shown as "***".
    EXPECT_EQ(harness.rejection("plugin:shell|open", {{"path", "smb://joe:pw@h/live/joe/pw/1.ts?mac=00"}}),
              "Not allowed to open smb://***@h/live/***/***/1.ts?mac=***: only http, https, mailto and tel addresses "
              "are opened");
}

TEST(ShellOpenDeathTest, HandsTheAddressToTheDefaultHandler) {
    // The "threadsafe" style re-runs the test binary for the child. The environment variables set
    // by install_test_handler therefore only ever exist in that child.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The statement runs in a child process of its own, where GIO reads the test's desktop.
    const fs::path dir = fs::temp_directory_path() / ("kelvo-open-" + std::to_string(::getpid()));
    // The address contains $(id), back-quotes, & and ;, which a shell would expand or split. Exit
    // code 0 needs the script to have received it byte for byte. The stderr pattern escapes ?, $
    // and the parentheses because it is a regular expression. _Exit ends the child without running
    // the rest of the test.
    EXPECT_EXIT(
        {
            install_test_handler(dir);
            PluginHarness harness;
            const std::string address = "https://example.com/a?b=c&d=$(id)&e=`id`;f";
            const auto reply = harness.call("plugin:shell|open", {{"path", address}});
            const std::string opened = reply.ok ? wait_for_file(dir / "opened") : "";
            fs::remove_all(dir);
            if (!reply.ok) std::fprintf(stderr, "open failed: %s\n", reply.body.c_str());
            std::fprintf(stderr, "opened: %s\n", opened.c_str());
            std::_Exit(opened == address ? 0 : 2);
        },
        ::testing::ExitedWithCode(0), "opened: https://example.com/a\\?b=c&d=\\$\\(id\\)&e=`id`;f");
}

}  // namespace
