#include <gtest/gtest.h>
#include <malloc.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "../support/run_sync.hpp"
#include "../support/test_server.hpp"
#include "../support/test_tls.hpp"
#include "shell/http.hpp"

using namespace shell::http;
using kelvo::testing::run_sync;
using kelvo::testing::TestServer;

namespace {

struct Fetched {
    int status = 0;
    std::string url;
    std::string body;
};

Fetched fetch(const Client& client, Request request, std::size_t limit = SIZE_MAX) {
    return run_sync([&]() -> asio::awaitable<Fetched> {
        Response response = co_await client.send(std::move(request));
        Fetched fetched{response.status(), response.url(), ""};
        fetched.body = co_await response.read_all(limit);
        co_return fetched;
    }());
}

Fetched get(const Client& client, const std::string& url, std::vector<Header> headers = {}) {
    return fetch(client, Request{"GET", url, std::move(headers), "", nullptr});
}

// The text of the HttpError a request ends with, or "" when it succeeds.
std::string failure(const Client& client, Request request) {
    try {
        fetch(client, std::move(request));
    } catch (const HttpError& error) {
        return error.what();
    }
    return "";
}

std::string failure(const Client& client, const std::string& url) {
    return failure(client, Request{"GET", url, {}, "", nullptr});
}

nlohmann::json echo(const Client& client, Request request) {
    return nlohmann::json::parse(fetch(client, std::move(request)).body);
}

class HttpClientTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { server = new TestServer(std::filesystem::temp_directory_path()); }
    static void TearDownTestSuite() { delete server; }
    static TestServer* server;
    Client client;
};

TestServer* HttpClientTest::server = nullptr;

}  // namespace

TEST(HttpStatusDisplay, UsesTheFixedPhraseTable) {
    const std::pair<int, const char*> cases[] = {
        {200, "200 OK"},
        {203, "203 Non Authoritative Information"},
        {304, "304 Not Modified"},
        {404, "404 Not Found"},
        {418, "418 I'm a teapot"},
        {421, "421 Misdirected Request"},
        {511, "511 Network Authentication Required"},
        {306, "306 <unknown status code>"},
        {599, "599 <unknown status code>"},
        {103, "103 Early Hints"},
        {226, "226 IM Used"},
    };
    for (const auto& [code, text] : cases) EXPECT_EQ(status_display(code), text);
}

TEST_F(HttpClientTest, SendsTheCallersHeadersAndTheDefaultAccept) {
    const auto request = echo(client, Request{"GET", server->url("/echo"), {{"User-Agent", "Agent/1.0"}}, "", nullptr});
    EXPECT_EQ(request["method"], "GET");
    EXPECT_EQ(request["headers"]["user-agent"], "Agent/1.0");
    EXPECT_EQ(request["headers"]["accept"], "*/*");
    EXPECT_FALSE(request["headers"].contains("authorization"));
}

TEST_F(HttpClientTest, PostsABodyAndSeeOtherTurnsItIntoAGet) {
    auto request = echo(client, Request{"POST",
                                        server->url("/echo"),
                                        {{"Content-Type", "application/json"}, {"Cookie", "a=b"}},
                                        "{\"x\":1}",
                                        nullptr});
    EXPECT_EQ(request["method"], "POST");
    EXPECT_EQ(request["body"], "{\"x\":1}");
    EXPECT_EQ(request["headers"]["content-type"], "application/json");
    EXPECT_EQ(request["headers"]["cookie"], "a=b");

    request = echo(client, Request{"POST", server->url("/redirect?code=303&to=/echo"), {}, "data", nullptr});
    EXPECT_EQ(request["method"], "GET");
    EXPECT_EQ(request["body"], "");
}

TEST_F(HttpClientTest, ABadStatusIsAnAnswerNotAnError) {
    const auto fetched = get(client, server->url("/status/404"));
    EXPECT_EQ(fetched.status, 404);
    EXPECT_EQ(fetched.body, "status body");
}

TEST_F(HttpClientTest, FollowsTenRedirectsAndRefusesTheEleventh) {
    const auto fetched = get(client, server->url("/chain/10"));
    EXPECT_EQ(fetched.status, 200);
    EXPECT_EQ(fetched.body, "end");
    EXPECT_EQ(fetched.url, server->url("/chain/0"));
    EXPECT_EQ(failure(client, server->url("/chain/11")),
              "error following redirect for url (" + server->url("/chain/1") + ")");
}

TEST_F(HttpClientTest, ServesOnlyHttpAndHttpsAlsoOnARedirect) {
    EXPECT_EQ(failure(client, "not a url"), "builder error");
    EXPECT_EQ(failure(client, ""), "builder error");
    EXPECT_EQ(failure(client, "ftp://127.0.0.1/file"), "builder error for url (ftp://127.0.0.1/file)");
    EXPECT_EQ(failure(client, "file:///etc/passwd"), "builder error for url (file:///etc/passwd)");
    EXPECT_EQ(failure(client, "stalker://ch/1"), "builder error for url (stalker://ch/1)");
    EXPECT_EQ(failure(client, server->url("/redirect?to=file:///etc/passwd")),
              "builder error for url (file:///etc/passwd)");
}

TEST_F(HttpClientTest, ErrorTextsNeverShowCredentials) {
    EXPECT_EQ(failure(client, "http://user:secret@127.0.0.1:1/x"),
              "error sending request for url (http://127.0.0.1:1/x)");
    EXPECT_EQ(failure(client, "http://127.0.0.1:1/player_api.php?username=joe&password=s3cret&action=x"),
              "error sending request for url (http://127.0.0.1:1/player_api.php?username=***&password=***&action=x)");
    EXPECT_EQ(failure(client, "ftp://127.0.0.1/live/joe/s3cret/1.ts?token=t"),
              "builder error for url (ftp://127.0.0.1/live/***/***/1.ts?token=***)");
    EXPECT_EQ(failure(client, "ftp://user:secret@127.0.0.1/x"), "builder error for url (ftp://127.0.0.1/x)");
    const std::string chain = "http://user:secret@127.0.0.1:" + std::to_string(server->port()) + "/chain/11";
    EXPECT_EQ(failure(client, chain), "error following redirect for url (" + server->url("/chain/1") + ")");
}

TEST_F(HttpClientTest, UrlCredentialsBecomeBasicAuthorizationForTheirHostOnly) {
    const std::string port = std::to_string(server->port());
    auto request = echo(client, Request{"GET", "http://us%40er:p%3Ass@127.0.0.1:" + port + "/echo", {}, "", nullptr});
    EXPECT_EQ(request["path"], "/echo");
    EXPECT_EQ(request["headers"]["authorization"], "Basic dXNAZXI6cDpzcw==");  // us@er:p:ss

    request = echo(client, Request{"GET", "http://u:p@127.0.0.1:" + port + "/redirect?to=/echo", {}, "", nullptr});
    EXPECT_EQ(request["headers"]["authorization"], "Basic dTpw");

    const std::string elsewhere = "http://localhost:" + port + "/echo";
    request = echo(client, Request{"GET",
                                   "http://u:p@127.0.0.1:" + port + "/redirect?to=" + elsewhere,
                                   {{"Cookie", "session=1"}},
                                   "",
                                   nullptr});
    EXPECT_FALSE(request["headers"].contains("authorization"));
    EXPECT_FALSE(request["headers"].contains("cookie"));
}

TEST_F(HttpClientTest, ABodyCutShortIsADecodingError) {
    EXPECT_EQ(failure(client, server->url("/cut")), "error decoding response body");
}

TEST_F(HttpClientTest, ABodyPastTheLimitFails) {
    EXPECT_EQ(fetch(client, Request{"GET", server->url("/big?size=1048576"), {}, "", nullptr}, 1 << 20).body.size(),
              1u << 20);
    // Announced too long, or found too long on the way (chunked, no length).
    for (const char* path : {"/big?size=1048577", "/drip?count=20&size=100000&every=0&chunked=1"}) {
        try {
            fetch(client, Request{"GET", server->url(path), {}, "", nullptr}, 1 << 20);
            ADD_FAILURE() << path << " gave no error";
        } catch (const HttpError& error) {
            EXPECT_EQ(error.kind(), ErrorKind::Body) << path;
            EXPECT_STREQ(error.what(), "response body is larger than 1 MiB") << path;
        }
    }
}

TEST_F(HttpClientTest, ASlowReaderGetsEveryByteInOrderAndTheBodyRunsAheadOnlyByItsBuffer) {
    constexpr std::size_t kSize = 6 * 1024 * 1024 + 123;
    for (const std::size_t buffer_size : {kDefaultBufferSize, std::size_t{16 * 1024}}) {
        std::size_t largest_chunk = 0;
        const std::string body = run_sync([&]() -> asio::awaitable<std::string> {
            // Named, not a temporary inside co_await: g++ 12 destroys such temporaries twice.
            Request request{"GET", server->url("/big?size=" + std::to_string(kSize)), {}, "", nullptr};
            request.buffer_size = buffer_size;
            Response response = co_await client.send(std::move(request));
            EXPECT_EQ(response.content_length(), kSize);
            std::string all;
            while (auto chunk = co_await response.read_chunk()) {
                all += *chunk;
                largest_chunk = std::max(largest_chunk, chunk->size());
                co_await shell::runtime::sleep_for(std::chrono::milliseconds(5));
            }
            co_return all;
        }());
        ASSERT_EQ(body.size(), kSize) << buffer_size;
        for (std::size_t i = 0; i < kSize; i += 4099)
            ASSERT_EQ(static_cast<unsigned char>(body[i]), i % 256) << buffer_size << " " << i;
        // Paused at its limit, the transfer still takes the rest of one read, no more.
        EXPECT_LE(largest_chunk, 2 * buffer_size) << buffer_size;
        EXPECT_GE(largest_chunk, buffer_size) << buffer_size;
    }
}

TEST_F(HttpClientTest, ADrainedBodyReachesTheSinkWholeAndInOrderWithSpacedReports) {
    struct Case {
        std::string path;
        std::size_t size;
        std::chrono::milliseconds wait_before;  // bytes buffered, even the whole body, before the drain
    };
    const std::chrono::milliseconds none{0}, long_wait{300};
    for (const Case& c : {Case{"/big?size=6291579", 6291579, none}, Case{"/big?size=6291579", 6291579, long_wait},
                          Case{"/big?size=3000", 3000, long_wait}, Case{"/big?size=0", 0, none},
                          // ~440 ms: reports come before the end.
                          Case{"/drip?count=12&size=500&every=40&chunked=1", 6000, none}}) {
        std::string sunk;
        std::vector<DrainReport> reports;
        std::vector<std::chrono::steady_clock::time_point> times;
        run_sync([&]() -> asio::awaitable<void> {
            Request request{"GET", server->url(c.path), {}, "", nullptr};
            Response response = co_await client.send(std::move(request));
            co_await shell::runtime::sleep_for(c.wait_before);
            response.drain_into(
                [&sunk](std::string_view bytes) {
                    sunk.append(bytes);
                    return SinkAnswer::Taken;
                },
                std::chrono::milliseconds(100));
            do {
                reports.push_back(co_await response.next_report());
                times.push_back(std::chrono::steady_clock::now());
            } while (!reports.back().ended);
        }());
        ASSERT_EQ(sunk.size(), c.size) << c.path;
        for (std::size_t i = 0; i < c.size; ++i) {
            const char expected =
                c.path.starts_with("/big") ? static_cast<char>(i % 256) : static_cast<char>((i / 500 + i % 500) % 256);
            ASSERT_EQ(sunk[i], expected) << c.path << " byte " << i;
        }
        EXPECT_EQ(reports.back().bytes, c.size) << c.path;
        for (std::size_t i = 1; i < reports.size(); ++i) {
            // Each report but the last brings bytes and waits for the interval (the wake-up may
            // come later); the end may repeat the count of a report that caught the last bytes.
            if (i + 1 == reports.size()) {
                EXPECT_GE(reports[i].bytes, reports[i - 1].bytes) << c.path;
                continue;
            }
            EXPECT_GT(reports[i].bytes, reports[i - 1].bytes) << c.path << " report " << i;
            EXPECT_GE(times[i] - times[i - 1], std::chrono::milliseconds(90));
        }
    }
}

TEST_F(HttpClientTest, ASinkThatRefusesEndsTheTransferWithABodyError) {
    for (const std::size_t refuse_after : {std::size_t{0}, std::size_t{1} << 20}) {
        std::size_t sunk = 0;
        try {
            run_sync([&]() -> asio::awaitable<void> {
                Request request{"GET", server->url("/big?size=6291579"), {}, "", nullptr};
                Response response = co_await client.send(std::move(request));
                response.drain_into(
                    [&](std::string_view bytes) {
                        if (sunk >= refuse_after) return SinkAnswer::Failed;
                        sunk += bytes.size();
                        return SinkAnswer::Taken;
                    },
                    std::chrono::milliseconds(100));
                while (!(co_await response.next_report()).ended) {}
            }());
            ADD_FAILURE() << "the body ended without an error";
        } catch (const HttpError& error) {
            EXPECT_EQ(error.kind(), ErrorKind::Body) << refuse_after;
        }
        EXPECT_LT(sunk, std::size_t{6291579}) << refuse_after;
    }
}

TEST_F(HttpClientTest, ABodyCutBeforeTheDrainReachesTheSinkBeforeTheFailure) {
    // The server sends 100 bytes of a longer body and closes; the drain starts after that.
    for (const char* path : {"/cut", "/cut-chunked"}) {
        std::string sunk;
        try {
            run_sync([&]() -> asio::awaitable<void> {
                Request request{"GET", server->url(path), {}, "", nullptr};
                Response response = co_await client.send(std::move(request));
                co_await shell::runtime::sleep_for(std::chrono::milliseconds(300));
                response.drain_into(
                    [&sunk](std::string_view bytes) {
                        // A slow sink: a disk that takes its time.
                        std::this_thread::sleep_for(std::chrono::milliseconds(100));
                        sunk.append(bytes);
                        return SinkAnswer::Taken;
                    },
                    std::chrono::milliseconds(100));
                while (!(co_await response.next_report()).ended) {}
            }());
            ADD_FAILURE() << path << " ended without an error";
        } catch (const HttpError& error) {
            EXPECT_EQ(error.kind(), ErrorKind::Body) << path;
            EXPECT_EQ(sunk, std::string(100, 'x')) << path << ": the sink had not taken the bytes yet";
        }
    }
}

TEST_F(HttpClientTest, ARaisedAbortFlagEndsAStalledTransferAtOnce) {
    for (const char* path : {"/stall-head", "/stall-body"}) {
        auto flag = std::make_shared<std::atomic<bool>>(false);
        std::thread raiser([flag] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            flag->store(true, std::memory_order_relaxed);
        });
        const auto started = std::chrono::steady_clock::now();
        try {
            fetch(client, Request{"GET", server->url(path), {}, "", flag});
            ADD_FAILURE() << path << " ended without an error";
        } catch (const HttpError& error) {
            EXPECT_EQ(error.kind(), ErrorKind::Aborted) << path;
        }
        raiser.join();
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(3)) << path;
    }
}

TEST_F(HttpClientTest, AnAbandonedTransferGivesItsMemoryBackAtOnce) {
    // Bodies this large live in their own mappings, so the mapped total shows them go.
    const auto mapped = [] { return mallinfo2().hblkhd; };
    const std::size_t before = mapped();
    constexpr std::size_t kLimit = 64 << 20;
    try {
        // No length announced: the body is found too long only once the limit is held.
        fetch(client, Request{"GET", server->url("/big?unsized=1&size=" + std::to_string(2 * kLimit)), {}, "", nullptr},
              kLimit);
        ADD_FAILURE() << "the body passed the limit";
    } catch (const HttpError& error) {
        EXPECT_STREQ(error.what(), "response body is larger than 64 MiB");
    }
    // The HTTP thread, idle again, would otherwise sleep for a minute holding the buffer.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (mapped() > before + (8 << 20) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_LE(mapped(), before + (8 << 20));
}

TEST_F(HttpClientTest, AServerSilentForTheLimitEndsTheRequestSayingSo) {
    ClientOptions options;
    options.silence_limit = std::chrono::seconds(1);
    const Client limited(options);
    EXPECT_EQ(failure(limited, server->url("/stall-head")),
              "error sending request for url (" + server->url("/stall-head") + "): the server sent nothing for 1 s");
    EXPECT_EQ(failure(limited, server->url("/stall-body")),
              "error decoding response body: the server sent nothing for 1 s");
    // A body that keeps coming, however slowly, is no silence.
    EXPECT_EQ(
        fetch(limited, Request{"GET", server->url("/drip?count=4&size=10&every=600"), {}, "", nullptr}).body.size(),
        40u);
}

TEST_F(HttpClientTest, ATransferBelowTheRequestsRateFloorEndsSayingSo) {
    const auto floored = [&](const std::string& path) {
        Request request{"GET", server->url(path), {}, "", nullptr};
        request.rate_floor = RateFloor{.bytes_per_second = 1024, .window = std::chrono::seconds(2)};
        return request;
    };
    // A byte a second, in the head and in the body.
    const std::string trickled_head = "/drip?head=1&count=1&size=1&every=1000";
    EXPECT_EQ(failure(client, floored(trickled_head)), "error sending request for url (" + server->url(trickled_head) +
                                                           "): the server sent less than 1024 bytes a second for 2 s");
    EXPECT_EQ(failure(client, floored("/drip?count=60&size=1&every=1000")),
              "error decoding response body: the server sent less than 1024 bytes a second for 2 s");
    // Faster than the floor, in small pieces with pauses, is no stall; nor is a client's
    // silence limit one for a request without a floor.
    EXPECT_EQ(fetch(client, floored("/drip?count=12&size=1024&every=250")).body.size(), 12u * 1024);
    const Client silent_limit({.silence_limit = std::chrono::seconds(2)});
    EXPECT_EQ(fetch(silent_limit, Request{"GET", server->url("/drip?count=4&size=1&every=1000"), {}, "", nullptr})
                  .body.size(),
              4u);
}

TEST_F(HttpClientTest, TakesTheProxyFromTheEnvironment) {
    setenv("HTTP_PROXY", server->origin().c_str(), 1);
    const Client proxied;
    setenv("NO_PROXY", "direct.invalid", 1);
    const Client with_exception;
    unsetenv("HTTP_PROXY");
    unsetenv("NO_PROXY");
    EXPECT_EQ(echo(proxied, Request{"GET", "http://proxied.invalid/echo", {}, "", nullptr})["path"],
              "http://proxied.invalid/echo");
    EXPECT_EQ(failure(with_exception, "http://direct.invalid/echo"),
              "error sending request for url (http://direct.invalid/echo)");
}

TEST(HttpClientTls, AcceptsOnlyCertificatesThatChainToTheCompiledInRoots) {
    const auto dir = std::filesystem::temp_directory_path() / ("kelvo-tls-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string cert = (dir / "cert.pem").string(), key = (dir / "key.pem").string();
    const std::string command =
        "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 "
        "-addext subjectAltName=IP:127.0.0.1 -keyout " +
        key + " -out " + cert + " 2>/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    TestServer tls(dir, kelvo::testing::ServerCertificate{cert, key});
    const Client client;
    EXPECT_EQ(failure(client, tls.origin("https") + "/echo"),
              "error sending request for url (" + tls.origin("https") + "/echo)");
    if (kelvo::testing::test_root_available()) {
        // A certificate that chains to a compiled-in root is accepted.
        TestServer trusted(dir, kelvo::testing::issue_server_certificate(dir / "issued"));
        EXPECT_EQ(get(client, trusted.origin("https") + "/chain/0").body, "end");
        // Also on an https hop after a plain http one, which gives libcurl no roots.
        TestServer plain(dir);
        EXPECT_EQ(get(client, plain.url("/redirect?to=" + trusted.origin("https") + "/chain/0")).body, "end");
    }
    std::filesystem::remove_all(dir);
}
