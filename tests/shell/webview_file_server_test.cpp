// The GTK back end's loopback file server against clients that misbehave: a body sent
// without the secret, idle and half-sent requests, more connections than it serves at once.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <optional>
#include <thread>

#include "webview/gtk/file_server.hpp"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// The server on a thread of its own, with its own main context.
class ServerThread {
public:
    // Without `limits`: the server's own.
    ServerThread(const fs::path& folder, std::optional<shell::webview::ListenLimits> limits) {
        // Carries the server's base address from the server thread. The constructor blocks on it
        // until the server exists.
        std::promise<std::string> base;
        // folder and limits are copied. `base` and `this` are used by reference, which holds
        // because the constructor waits on `base` before returning.
        thread_ = std::thread([&, folder, limits] {
            GMainContext* context = g_main_context_new();
            // Makes the new context this thread's default, so code on this thread that uses the
            // thread-default context attaches to it and not to the global one.
            g_main_context_push_thread_default(context);
            // loop_ is set before base is fulfilled, and the constructor returns only after that.
            // The destructor therefore always finds a loop to quit.
            loop_ = g_main_loop_new(context, FALSE);
            {
                std::vector<std::string> scope{(folder / "*").string()};
                std::optional<shell::gtk::FileServer> server;
                if (limits)
                    server.emplace(scope, "kelvo://localhost", *limits);
                else
                    server.emplace(scope, "kelvo://localhost");
                base.set_value(server->base());
                g_main_loop_run(loop_);
            }
            g_main_loop_unref(loop_);
            g_main_context_pop_thread_default(context);
            g_main_context_unref(context);
        });
        base_ = base.get_future().get();
        // Parses the port the same way as in the stream server test: the ':' is searched from
        // index 5, past the scheme's colon.
        port_ = std::stoi(base_.substr(base_.find(':', 5) + 1));
    }
    ~ServerThread() {
        // Makes g_main_loop_run return on the server thread. The thread then destroys the server
        // and its context before join returns.
        g_main_loop_quit(loop_);
        thread_.join();
    }

    int port() const { return port_; }
    // "/<secret>/"
    std::string secret_path() const { return base_.substr(base_.find('/', 7)); }

private:
    std::thread thread_;
    GMainLoop* loop_ = nullptr;
    std::string base_;
    int port_ = 0;
};

int connect_to(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) ADD_FAILURE() << "connect";
    return fd;
}

// MSG_NOSIGNAL makes a write to a closed connection fail instead of raising SIGPIPE, which would
// end the test process.
void send_text(int fd, std::string_view text) { ::send(fd, text.data(), text.size(), MSG_NOSIGNAL); }

// What arrives until the server closes the connection, or nullopt if it is still open after `wait`.
std::optional<std::string> read_until_closed(int fd, std::chrono::milliseconds wait) {
    std::string received;
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        // The deadline has passed while the connection is still open.
        if (left.count() <= 0) return std::nullopt;
        pollfd poll_fd{fd, POLLIN, 0};
        // A poll timeout or error also counts as still open.
        if (::poll(&poll_fd, 1, static_cast<int>(left.count())) <= 0) return std::nullopt;
        char buffer[4096];
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        // recv returns 0 when the server closed the connection. That 0, or an error, returns what
        // arrived so far, which may be empty.
        if (n <= 0) return received;
        received.append(buffer, static_cast<std::size_t>(n));
    }
}

class FileServerLimits : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps folders of parallel test runs apart.
        folder = fs::temp_directory_path() / ("kelvo-file-server-" + std::to_string(::getpid()));
        fs::create_directories(folder);
        // The 10 bytes that a served clip must end with.
        std::ofstream(folder / "clip.ts") << "0123456789";
    }
    void TearDown() override { fs::remove_all(folder); }

    std::string get_clip(const ServerThread& server) const {
        std::string encoded;
        // Every '/' becomes %2F, so the whole absolute path is one segment after the secret. For
        // example, "/tmp/d/clip.ts" becomes "%2Ftmp%2Fd%2Fclip.ts".
        for (const char c : (folder / "clip.ts").string()) encoded += c == '/' ? std::string("%2F") : std::string(1, c);
        // "Connection: close" makes the server end the connection after its answer, which is what
        // read_until_closed waits for.
        return "GET " + server.secret_path() + encoded + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
    }

    fs::path folder;
};

TEST_F(FileServerLimits, ARequestWithoutTheSecretIsRefusedBeforeItsBodyIsRead) {
    ServerThread server(folder, std::nullopt);
    // One request has a wrong secret; the other has the right secret but a POST to "x". Both
    // announce a 400 MB body.
    for (const std::string& start : {std::string("POST /wrong-secret/x"), "POST " + server.secret_path() + "x"}) {
        const int fd = connect_to(server.port());
        send_text(fd, start + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 400000000\r\n\r\n");
        // The sender is stopped long before the 400 MB it announced.
        std::size_t sent = 0;
        const std::string chunk(1 << 20, 'x');
        // Sends 1 MiB chunks until a send fails, which happens once the server has closed the
        // connection.
        while (sent < 400'000'000u) {
            const ssize_t n = ::send(fd, chunk.data(), chunk.size(), MSG_NOSIGNAL);
            if (n <= 0) break;
            sent += static_cast<std::size_t>(n);
        }
        // 64u << 20 is 64 MiB. Anything sent before the cut-off must stay below that.
        EXPECT_LT(sent, 64u << 20) << start;
        ::close(fd);
    }
    // A small refused request still gets its answer.
    const int fd = connect_to(server.port());
    // The whole small body is sent, so the server can answer before closing.
    send_text(fd, "POST /wrong-secret/x HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 5\r\n\r\nhello");
    const auto answer = read_until_closed(fd, 5s);
    ::close(fd);
    ASSERT_TRUE(answer);
    EXPECT_TRUE(answer->starts_with("HTTP/1.1 403")) << *answer;
}

TEST_F(FileServerLimits, IdleAndHalfSentConnectionsAreClosed) {
    // A 1 s idle timeout keeps the wait short.
    ServerThread server(folder, shell::webview::ListenLimits{.max_connections = 64, .idle_timeout_s = 1});
    const int idle = connect_to(server.port());
    const int half = connect_to(server.port());
    // The request stops in the middle of the Host header, so it is never complete.
    send_text(half, "GET " + server.secret_path() + "x HTTP/1.1\r\nHost: 127.");
    // read_until_closed gives a value, even an empty one, only when the server closed the
    // connection.
    EXPECT_TRUE(read_until_closed(idle, 5s));
    EXPECT_TRUE(read_until_closed(half, 5s));
    ::close(idle);
    ::close(half);
}

TEST_F(FileServerLimits, ConnectionsPastTheCapWaitAndAreServedWhenOthersEnd) {
    // Cap of four connections at once. The four holders below fill it without sending anything.
    ServerThread server(folder, shell::webview::ListenLimits{.max_connections = 4, .idle_timeout_s = 30});
    std::vector<int> holders;
    for (int i = 0; i < 4; ++i) holders.push_back(connect_to(server.port()));
    // Gives the server time to accept the four holders before the fifth connects.
    std::this_thread::sleep_for(200ms);
    const int waiting = connect_to(server.port());
    send_text(waiting, get_clip(server));
    // No answer within 500 ms shows that the fifth connection is waiting.
    EXPECT_FALSE(read_until_closed(waiting, 500ms)) << "served past the cap";
    // Closing the holders frees their places, so the waiting request gets served.
    for (int fd : holders) ::close(fd);
    const auto answer = read_until_closed(waiting, 5s);
    ::close(waiting);
    ASSERT_TRUE(answer);
    EXPECT_TRUE(answer->starts_with("HTTP/1.1 200")) << *answer;
    // The body, the last part of the answer, is the file's content.
    EXPECT_TRUE(answer->ends_with("0123456789"));
}

TEST_F(FileServerLimits, ConnectionsWithoutTheSecretCannotHoldTheServer) {
    ServerThread server(folder, std::nullopt);
    // Another local program holds more connections than the server serves at once: silent
    // ones, and ones that sent half a request with a wrong secret.
    std::vector<int> held;
    // 300 silent connections, with the server's default limits.
    for (int i = 0; i < 300; ++i) held.push_back(connect_to(server.port()));
    for (int i = 0; i < 20; ++i) {
        held.push_back(connect_to(server.port()));
        // A wrong secret of 64 zeros, with headers that never reach the blank line ending the
        // request.
        send_text(held.back(), "GET /" + std::string(64, '0') + "/x HTTP/1.1\r\nHost: 127.0.0.1\r\n");
    }
    const int reader = connect_to(server.port());
    send_text(reader, get_clip(server));
    const auto answer = read_until_closed(reader, 5s);
    ::close(reader);
    ASSERT_TRUE(answer) << "not served while the others were held";
    EXPECT_TRUE(answer->starts_with("HTTP/1.1 200")) << *answer;
    // A connection that says nothing is closed after a short while.
    held.push_back(connect_to(server.port()));
    // A fresh silent connection must be closed within 5 s.
    EXPECT_TRUE(read_until_closed(held.back(), 5s));
    for (const int fd : held) ::close(fd);
}

}  // namespace
