#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

struct Outcome {
    int code;
    std::string stderr_text;
};

Outcome run_scenario(const std::string& scenario) {
    // A data folder of its own: scenarios run side by side, and one instance runs per folder.
    const auto data_home =
        std::filesystem::temp_directory_path() / ("kelvo-startup-" + std::to_string(::getpid()) + "-" + scenario);
    const std::string command = "XDG_DATA_HOME='" + data_home.string() + "' " + KELVO_TEST_PROGRAMS_DIR +
                                "/startup_scenarios " + scenario + " extra --ignored 2>&1 >/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    std::string output;
    std::array<char, 512> buffer;
    while (auto n = fread(buffer.data(), 1, buffer.size(), pipe)) output.append(buffer.data(), n);
    const int status = pclose(pipe);
    std::filesystem::remove_all(data_home);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

}  // namespace

TEST(Startup, FatalPathsEndWithCode101) {
    struct Case {
        std::string scenario;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"duplicate-state", "state for type 'kelvo::host::RecordingState' is already being managed"},
        {"reserved-plugin", "valid plugin"},
        {"failing-context", "failed to create the generated application context"},
        {"window-fails", "Failed to setup app: no display"},
    };
    for (const auto& c : cases) {
        const Outcome outcome = run_scenario(c.scenario);
        EXPECT_EQ(outcome.code, 101) << c.scenario;
        EXPECT_NE(outcome.stderr_text.find(c.message), std::string::npos) << c.scenario << ": " << outcome.stderr_text;
    }
}

TEST(Startup, ClosingTheWindowEndsWithCode0AndArgumentsAreIgnored) { EXPECT_EQ(run_scenario("closes").code, 0); }
