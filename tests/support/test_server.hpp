#pragma once
// Runs tests/support/http_test_server.py as a child process on 127.0.0.1.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace kelvo::testing {

class TestServer {
public:
    explicit TestServer(const std::filesystem::path& root, std::vector<std::string> extra = {}) {
        // Debian's interpreter directly: a version manager's shim in front of it costs a second.
        const char* python = access("/usr/bin/python3", X_OK) == 0 ? "/usr/bin/python3" : "python3";
        std::vector<std::string> args = {python, KELVO_SOURCE_DIR "/tests/support/http_test_server.py", "--root",
                                         root.string()};
        args.insert(args.end(), extra.begin(), extra.end());
        // Spawned, not forked: the test program has threads by now, and a forked child of a
        // threaded program may not run anything but exec. The server reads its standard input
        // until it closes, so it goes with the test program even when that one crashes.
        int out[2], lifeline[2];
        if (pipe2(out, O_CLOEXEC) != 0 || pipe2(lifeline, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, lifeline[0], STDIN_FILENO);
        std::vector<char*> argv;
        for (auto& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        const int spawned = posix_spawnp(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        close(lifeline[0]);
        lifeline_ = lifeline[1];
        FILE* from_server = fdopen(out[0], "r");
        if (spawned != 0 || std::fscanf(from_server, "PORT %d", &port_) != 1) {
            std::fclose(from_server);
            throw std::runtime_error("test server did not start");
        }
        std::fclose(from_server);
    }
    TestServer(const TestServer&) = delete;
    TestServer& operator=(const TestServer&) = delete;
    ~TestServer() {
        close(lifeline_);
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }

    int port() const { return port_; }
    std::string origin(const std::string& scheme = "http") const {
        return scheme + "://127.0.0.1:" + std::to_string(port_);
    }
    std::string url(const std::string& path) const { return origin() + path; }

private:
    pid_t pid_ = -1;
    int lifeline_ = -1;
    int port_ = 0;
};

}  // namespace kelvo::testing
