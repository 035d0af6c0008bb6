#pragma once
// Runs tests/support/http_test_server.py as a child process on 127.0.0.1.
#include <signal.h>
#include <sys/prctl.h>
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
        int fds[2];
        if (pipe(fds) != 0) throw std::runtime_error("pipe failed");
        pid_ = fork();
        if (pid_ == 0) {
            // The server goes with the test program, even when that one crashes.
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            dup2(fds[1], STDOUT_FILENO);
            close(fds[0]);
            close(fds[1]);
            std::vector<char*> argv;
            for (auto& arg : args) argv.push_back(arg.data());
            argv.push_back(nullptr);
            execvp(argv[0], argv.data());
            _exit(127);
        }
        close(fds[1]);
        FILE* out = fdopen(fds[0], "r");
        if (std::fscanf(out, "PORT %d", &port_) != 1) {
            std::fclose(out);
            throw std::runtime_error("test server did not start");
        }
        std::fclose(out);
    }
    TestServer(const TestServer&) = delete;
    TestServer& operator=(const TestServer&) = delete;
    ~TestServer() {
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
    int port_ = 0;
};

}  // namespace kelvo::testing
