// The shell's stream server: answers written as they come, a reader that goes away, and local
// connections that never send the secret.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "../support/run_sync.hpp"
#include "shell/http.hpp"
#include "shell/runtime.hpp"
#include "shell/stream_server.hpp"

using namespace std::chrono_literals;
using kelvo::testing::run_sync;

namespace {

// Pieces "0", "1", … one every `every` until `count` are out or the reader has gone.
struct Counter {
    // Counter is the producer's source: pieces "0", "1" and so on, one digit each because of i %
    // 10.
    int count;
    std::chrono::milliseconds every;
    // Shared, so the copy captured by the producer and the test's own Counter see the same flag.
    std::shared_ptr<std::atomic<bool>> reader_gone = std::make_shared<std::atomic<bool>>(false);

    shell::StreamProducer producer() const {
        // Captures a copy of the Counter, so a producer made from a temporary like Counter{5,
        // 20ms} still has count and every when it runs.
        return [*this](shell::StreamSink& sink) -> asio::awaitable<void> {
            for (int i = 0; i < count; ++i) {
                // A false result from write means the reader has gone. The flag is set and the
                // producer stops instead of writing on.
                if (!co_await sink.write(std::to_string(i % 10))) {
                    reader_gone->store(true);
                    co_return;
                }
                co_await shell::runtime::sleep_for(every);
            }
        };
    }
};

int silent_connection(const std::string& address) {
    const int port = std::stoi(address.substr(address.find(':', 5) + 1));
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    peer.sin_port = htons(static_cast<std::uint16_t>(port));
    peer.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&peer), sizeof peer), 0);
    return fd;
}

struct Answer {
    int status = 0;
    std::string body;
};

// One request per call with a fresh client. The body is read only for GET, up to 1 << 20 bytes (1
// MiB).
Answer get(const std::string& address, const char* method = "GET") {
    shell::http::Client client;
    return run_sync([&]() -> asio::awaitable<Answer> {
        shell::http::Request request{method, address, {}, "", nullptr};
        shell::http::Response response = co_await client.send(std::move(request));
        Answer answer{response.status(), {}};
        if (std::string_view(method) == "GET") answer.body = co_await response.read_all(1 << 20);
        co_return answer;
    }());
}

}  // namespace

TEST(StreamServer, SendsWhatTheProducerWritesAndOnlyAtItsAddresses) {
    shell::StreamServer server("video/mp2t");
    // The address ends with the suffix given to offer.
    const std::string address = server.offer(Counter{5, 20ms}.producer(), ".ts");
    EXPECT_TRUE(address.ends_with(".ts"));
    // Each GET starts the producer anew.
    EXPECT_EQ(get(address).body, "01234");
    const Answer again = get(address);
    EXPECT_EQ(again.status, 200);
    EXPECT_EQ(again.body, "01234");
    EXPECT_EQ(get(address, "HEAD").status, 200);

    const std::string base = address.substr(0, address.rfind('/') + 1);
    const std::string wrong_secret =
        address.substr(0, address.find('/', 7)) + "/wrong/" + address.substr(address.rfind('/') + 1);
    for (const std::string& other : {base + "unknown.ts", wrong_secret}) EXPECT_EQ(get(other).status, 404) << other;
    // A method other than GET or HEAD gets 405.
    EXPECT_EQ(get(address, "POST").status, 405);
    server.withdraw(address);
    EXPECT_EQ(get(address).status, 404);
}

TEST(StreamServer, AProducerLearnsThatItsReaderWent) {
    shell::StreamServer server("video/mp2t");
    // A million pieces at 5 ms each, so the producer is still writing when the reader leaves.
    const Counter endless{1'000'000, 5ms};
    const std::string address = server.offer(endless.producer());
    {
        shell::http::Client client;
        run_sync([&]() -> asio::awaitable<void> {
            shell::http::Request request{"GET", address, {}, "", nullptr};
            shell::http::Response response = co_await client.send(std::move(request));
            // The reader takes one chunk. Its client is destroyed at the end of the block, which
            // closes the connection.
            EXPECT_TRUE(co_await response.read_chunk());
        }());
    }  // the reader goes
    // Waits up to 100 × 50 ms, that is 5 s, for the producer to notice.
    for (int i = 0; i < 100 && !endless.reader_gone->load(); ++i) std::this_thread::sleep_for(50ms);
    EXPECT_TRUE(endless.reader_gone->load());
}

TEST(StreamServer, ConnectionsWithoutTheSecretNeverTakeTheReadersPlaces) {
    shell::StreamServer server("video/mp2t");
    const std::string address = server.offer(Counter{3, 1ms}.producer());
    // More silent connections than the server serves at once.
    std::vector<int> silent;
    // 100 connections that never send a byte.
    for (int i = 0; i < 100; ++i) silent.push_back(silent_connection(address));
    std::this_thread::sleep_for(200ms);
    // The real reader must be served while the silent connections are still open.
    EXPECT_EQ(get(address).body, "012");
    // And each is closed within the admission time.
    std::this_thread::sleep_for(3s);
    int closed = 0;
    for (const int fd : silent) {
        char byte = 0;
        // With MSG_DONTWAIT, a connection that is still open returns -1 at once instead of
        // blocking. Only 0, which means the server closed it, counts.
        if (recv(fd, &byte, 1, MSG_DONTWAIT) == 0) ++closed;
        close(fd);
    }
    EXPECT_EQ(closed, static_cast<int>(silent.size()));
}
