// Installing an update on Linux, on a copy of a program in a temporary folder: the verified
// file replaces the executable and is started in its place; anything unverified leaves the
// program untouched. And the process plug-in's restart.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include "../support/test_server.hpp"
#include "../support/test_tls.hpp"
#include "shell/json.hpp"
#include "shell/updater.hpp"
#include "updater_signing.hpp"

using namespace kelvo::testing;
namespace fs = std::filesystem;

namespace {

// The installer's file name. Each feed entry's url points at it, and SigningKey::sign writes it
// into the trusted comment because the signed file is served under this name; the refusal texts in
// the second test quote it as well.
constexpr const char* kInstaller = "Kelvo_0.1.15_x64-setup.bin";
// The new release: writes the arguments it was started with beside itself.
constexpr std::string_view kRelease = "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$0.relaunched\"\n";

// Result of one run: exit_code is the program's exit status, or -1 when it did not exit normally,
// and errors is what it printed on standard error.
struct Outcome {
    int exit_code = -1;
    std::string errors;
};

// Single-quotes the program and each argument, sends standard error into `errors`, and runs the
// line through std::system, which returns only when the shell does.
Outcome run_program(const fs::path& program, const std::vector<std::string>& arguments, const fs::path& errors) {
    std::string command = shell_quoted(program);
    for (const auto& argument : arguments) command += " " + shell_quoted(argument);
    const int status = std::system((command + " 2>" + shell_quoted(errors)).c_str());
    // A run ended by a signal maps to -1, so it fails both the 0 and the 1 expectations. The error
    // file is read only after the run has returned.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, read_file(errors)};
}

// Each test gets a folder named after the process id. It holds a served site with the release
// under updates/ and an app folder with a copy of the probe named kelvo; a TestServer serves the
// site over https.
class UpdaterInstall : public ::testing::Test {
protected:
    void SetUp() override {
        if (!test_root_available()) GTEST_SKIP() << "only test builds trust the test root";
        dir = fs::temp_directory_path() / ("kelvo-install-" + std::to_string(::getpid()));
        fs::create_directories(dir / "site/updates");
        fs::create_directories(dir / "app");
        program = dir / "app/kelvo";
        // `original` keeps the probe's bytes, so a refused install can be checked byte for byte
        // against them.
        fs::copy_file(fs::path(KELVO_TEST_PROGRAMS_DIR) / "updater_probe", program);
        original = read_file(program);
        write_file(dir / "site/updates" / kInstaller, kRelease);
        // The server starts last, once every served file exists. It serves dir/site with a
        // certificate issued into dir/tls.
        server.emplace(dir / "site", issue_server_certificate(dir / "tls"));
    }
    void TearDown() override {
        // The server is stopped before its folder is removed.
        server.reset();
        fs::remove_all(dir);
    }

    // The version defaults to 0.1.15, the version SigningKey::sign names by default. Passing
    // another one announces a release that the signature does not name.
    void publish(const std::string& signature, const std::string& version = "0.1.15") {
        const shell::Json feed = {
            {"version", version},
            {"platforms",
             {{std::string(shell::updater::target_key()),
               {{"signature", signature}, {"url", server->origin("https") + "/files/updates/" + kInstaller}}}}}};
        // The feed is rewritten on each call, so a case can republish it over the previous case's
        // feed.
        write_file(dir / "site/updates/latest.json", feed.dump());
    }

    // The feed address and key are passed in the order the probe's `install` mode reads them.
    // dir/errors.txt is overwritten on each run.
    Outcome install(const std::string& pubkey) {
        return run_program(program, {"install", server->origin("https") + "/files/updates/latest.json", pubkey},
                           dir / "errors.txt");
    }

    // Nothing but the program itself in its folder: no half-written update left behind.
    std::vector<std::string> app_folder() {
        // Names are sorted so the result can be compared with a fixed list.
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir / "app")) names.push_back(entry.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path dir, program;
    std::string original;
    std::optional<TestServer> server;
};

// sign() reads the served installer, and its comment names kInstaller and 0.1.15, matching what
// publish() announces by default.
TEST_F(UpdaterInstall, AVerifiedReleaseReplacesTheProgramAndStartsIt) {
    SigningKey key(dir / "key");
    publish(key.sign(dir / "site/updates" / kInstaller));
    const Outcome outcome = install(key.public_key());
    EXPECT_EQ(outcome.exit_code, 0) << outcome.errors;
    EXPECT_EQ(read_file(program), kRelease);
    // The installed file must carry the probe's permission bits, not those of a freshly written
    // file.
    EXPECT_TRUE(fs::status(program).permissions() ==
                fs::status(fs::path(KELVO_TEST_PROGRAMS_DIR) / "updater_probe").permissions());
    // The new program was started with the same arguments.
    EXPECT_EQ(read_file(dir / "app/kelvo.relaunched"),
              "install\n" + server->origin("https") + "/files/updates/latest.json\n" + key.public_key() + "\n");
}

// Each case prepares the served file and feed and returns the key the program is told to trust.
// Every case must end with code 1, exactly its refusal on standard error, unchanged program bytes
// and nothing but kelvo in the app folder.
TEST_F(UpdaterInstall, NothingUnverifiedIsWrittenOrRun) {
    SigningKey key(dir / "key"), stranger(dir / "stranger");
    const fs::path served = dir / "site/updates" / kInstaller;
    const struct {
        const char* what;
        std::function<std::string()> prepare;  // returns the public key the program trusts
        std::string refusal;
    } cases[] = {
        {"tampered installer",
         [&] {
             // The signature is made first and the file changed afterwards, so the signature
             // covers bytes that are no longer served.
             publish(key.sign(served));
             write_file(served, std::string(kRelease) + "touch /tmp/owned\n");
             return key.public_key();
         },
         "The update's signature is not valid: it does not match the downloaded file"},
        {"another key",
         [&] {
             // The served file is restored because the previous case left it altered. The cases
             // share one folder and run in order, and the cases after this one rely on the
             // restored bytes.
             write_file(served, kRelease);
             publish(stranger.sign(served));
             return key.public_key();
         },
         "The update's signature is not valid: it was made with another key"},
        {"another file named",
         [&] {
             // The trusted comment names a different file and carries no version field.
             publish(key.sign_with_comment(served, "timestamp:1797172402\tfile:Kelvo_0.1.15_x64-setup.AppImage"));
             return key.public_key();
         },
         "The update's signature is not valid: it was made for Kelvo_0.1.15_x64-setup.AppImage, not " +
             std::string(kInstaller)},
        {"an older release announced as a newer one",
         [&] {
             // Signed as 0.1.15 but announced as 9.9.9.
             publish(key.sign(served, "0.1.15"), "9.9.9");
             return key.public_key();
         },
         "The update's signature is not valid: it was made for 0.1.15, not 9.9.9"},
        {"a signature that names no version",
         [&] {
             // The comment names the right file but no version.
             publish(key.sign_with_comment(served, "timestamp:1797172402\tfile:" + std::string(kInstaller)));
             return key.public_key();
         },
         "The update's signature is not valid: it was made for an unnamed version, not 0.1.15"},
    };
    for (const auto& c : cases) {
        const Outcome outcome = install(c.prepare());
        EXPECT_EQ(outcome.exit_code, 1) << c.what;
        EXPECT_EQ(outcome.errors, c.refusal + "\n") << c.what;
        EXPECT_EQ(read_file(program), original) << c.what;
        // A refusal must leave no downloaded or partial file beside the program.
        EXPECT_EQ(app_folder(), std::vector<std::string>{"kelvo"}) << c.what;
    }
}

// The first run writes "first run" and asks the process plug-in to restart. The second run finds
// the marker and appends "restarted", so both lines must be present once the command returns.
TEST_F(UpdaterInstall, RestartRunsTheProgramAnewWithItsArguments) {
    const fs::path marker = dir / "marker.txt";
    const Outcome outcome = run_program(program, {"restart", marker.string()}, dir / "errors.txt");
    EXPECT_EQ(outcome.exit_code, 0) << outcome.errors;
    EXPECT_EQ(read_file(marker), "first run\nrestarted\n");
}

}  // namespace
