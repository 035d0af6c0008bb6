// The "http" plug-in against a real server on 127.0.0.1: requests as the page makes them,
// bodies read at their addresses as the page reads them, cancellation, scope and failure
// texts, and the body server against other local programs.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <optional>
#include <set>
#include <thread>
#include <tuple>
#include <vector>

#include "../support/run_sync.hpp"
#include "../support/test_server.hpp"
#include "../support/test_tls.hpp"
#include "plugin_harness.hpp"
#include "shell/http.hpp"

using kelvo::testing::PluginHarness;
using kelvo::testing::run_sync;
using kelvo::testing::TestServer;
using shell::Json;

namespace {

namespace fs = std::filesystem;

// Headers as the page sends them: a list of [name, value] pairs.
Json pairs(std::initializer_list<std::pair<const char*, const char*>> headers) {
    Json list = Json::array();
    for (const auto& [name, value] : headers) list.push_back(Json::array({name, value}));
    return list;
}

// One client for the reads made as the page makes them: a request still in flight when a read
// gives up may outlive the read.
const shell::http::Client& page_client() {
    static const shell::http::Client client;
    return client;
}

// Part `part` of the body at `address`, asked for as the page asks; the response once its head
// is in (held in an optional, which a future can hold).
std::future<std::optional<shell::http::Response>> ask_part(const std::string& address, std::size_t part) {
    shell::http::Request request{"GET",
                                 part == 0 ? address : address + "/" + std::to_string(part),
                                 {{"Origin", kelvo::testing::kAppOrigin}},
                                 "",
                                 nullptr};
    return asio::co_spawn(
        shell::runtime::io(),
        [request = std::move(request)]() mutable -> asio::awaitable<std::optional<shell::http::Response>> {
            co_return co_await page_client().send(std::move(request));
        },
        asio::use_future);
}

// The body at `address` read as the page reads it: part after part while a part says another
// follows, each asked for once the head of the one before is in; `take` gets each piece with
// the number of its part. Throws when a part fails.
void read_ahead(const std::string& address, const std::function<void(std::size_t, const std::string&)>& take) {
    std::future<std::optional<shell::http::Response>> next = ask_part(address, 0);
    for (std::size_t part = 0; next.valid(); ++part) {
        shell::http::Response response = *next.get();
        if (response.status() != 200) throw std::runtime_error("refused");
        next = response.header("X-Body-More") == "1" ? ask_part(address, part + 1) : decltype(next)();
        while (const auto piece = run_sync(response.read_chunk())) take(part, *piece);
    }
}

// The body at `address` as the page reads it; nothing when a part fails. The sizes of the parts
// go to `parts`.
std::optional<std::string> read_parts(const std::string& address, std::vector<std::size_t>& parts) {
    std::string body;
    try {
        read_ahead(address, [&](std::size_t part, const std::string& piece) {
            parts.resize(part + 1);
            parts[part] += piece.size();
            body += piece;
        });
    } catch (const std::exception&) {
        return std::nullopt;
    }
    return body;
}

// Reads the body at `address` as the page does, on a thread of its own; the bytes of /big's
// pattern are checked as they come.
struct BackgroundRead {
    std::atomic<std::uint64_t> received{0};
    std::atomic<bool> failed{false};
    bool pattern_intact = true;
    std::thread thread;

    explicit BackgroundRead(std::string address)
        : thread([this, address = std::move(address)] {
              try {
                  read_ahead(address, [&](std::size_t, const std::string& piece) {
                      for (std::size_t i = 0; i < piece.size(); i += 4099)
                          pattern_intact &= static_cast<unsigned char>(piece[i]) == (received + i) % 256;
                      received += piece.size();
                  });
              } catch (const std::exception&) {
                  failed = true;
              }
          }) {}
    BackgroundRead(const BackgroundRead&) = delete;
    BackgroundRead& operator=(const BackgroundRead&) = delete;
    ~BackgroundRead() {
        if (thread.joinable()) thread.join();
    }
};

class HttpFetch : public ::testing::Test {
protected:
    static void SetUpTestSuite() { server = new TestServer(fs::temp_directory_path()); }
    static void TearDownTestSuite() { delete server; }

    // The page's first two steps: build the request, then send it; the response head.
    Json send(const std::string& url, std::string method = "GET", Json headers = Json::array(), Json data = nullptr) {
        const Json rid =
            harness.value("plugin:http|fetch",
                          {{"clientConfig", {{"method", method}, {"url", url}, {"headers", headers}, {"data", data}}}});
        return harness.value("plugin:http|fetch_send", {{"rid", rid}});
    }

    // The body of a sent request, read at its address as the page reads it; throws when it fails.
    static std::string read_body(const Json& head) {
        std::vector<std::size_t> parts;
        auto body = read_parts(head["body"], parts);
        if (!body) throw std::runtime_error("the body failed");
        return std::move(*body);
    }

    Json server_progress(const std::string& tag) {
        return Json::parse(read_body(send(server->url("/__sent?id=" + tag))));
    }

    // /big's transfer `tag` once it is no longer sending (or once `limit` has passed).
    Json settled_progress(const std::string& tag, std::chrono::seconds limit = std::chrono::seconds(10)) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        Json progress = server_progress(tag);
        while (progress["state"] == "sending" && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            progress = server_progress(tag);
        }
        return progress;
    }

    // A body of 4 GiB whose reader has it cancelled: the server's transfer ends early, the read fails.
    void expect_cancel_stops_the_source(const std::string& tag) {
        constexpr std::uint64_t kSize = 4ull << 30;
        const Json head = send(server->url("/big?id=" + tag + "&size=" + std::to_string(kSize)));
        BackgroundRead reader(head["body"]);
        for (int i = 0; i < 200 && reader.received < (1u << 20); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_TRUE(harness.value("plugin:http|fetch_cancel_body", {{"rid", head["rid"]}}).is_null());
        const Json progress = settled_progress(tag);
        EXPECT_EQ(progress["state"], "broken");
        EXPECT_LT(progress["sent"].get<std::uint64_t>(), kSize / 8);
        reader.thread.join();
        EXPECT_TRUE(reader.failed);
    }

    // A body of 4 GiB whose reader goes away mid-answer: the source is read no further. With
    // `waits_first`, the reader stops reading a second before: the source is read meanwhile only
    // a little ahead of it (parts: its answer is the whole of a part by then). A part can be in the
    // connection's buffers whole before the reader goes: the body is then let go once the wait
    // for its next part is over.
    void expect_a_leaving_reader_stops_the_source(const std::string& tag, bool waits_first) {
        constexpr std::uint64_t kSize = 4ull << 30;
        const Json head = send(server->url("/big?id=" + tag + "&size=" + std::to_string(kSize)));
        {
            shell::http::Response response = *ask_part(head["body"], 0).get();
            EXPECT_EQ(response.status(), 200);
            run_sync(response.read_chunk());
            run_sync(response.read_chunk());
            if (waits_first) {
                std::this_thread::sleep_for(std::chrono::seconds(1));
                const Json waiting = server_progress(tag);
                EXPECT_EQ(waiting["state"], "sending");
                EXPECT_LT(waiting["sent"].get<std::uint64_t>(), 64u << 20);
            }
            // Dropped here mid-body: the connection closes.
        }
        const Json progress = settled_progress(tag, kNextPartWait);
        EXPECT_EQ(progress["state"], "broken");
        EXPECT_LT(progress["sent"].get<std::uint64_t>(), kSize / 8);
    }

    enum class Comes { InOneAnswer, InSizedParts, InParts, NotAtAll };

    // A body of known length comes as `sized`: in one answer, or in parts of 2 MiB each but the
    // last. One without a length comes in parts, cut by size (or by time on a slow source), each
    // one bounded. A source that breaks off, in the first part or a later one, with or without a
    // length announced, fails the read; the body's address then tells its page why, once.
    void expect_bodies_come(Comes sized) {
        constexpr std::size_t kSize = 9'000'000;
        const std::pair<std::string, Comes> cases[] = {
            {"/big?size=" + std::to_string(kSize), sized},
            {"/big?unsized=1&size=" + std::to_string(kSize), Comes::InParts},
            {"/cut?sent=200000", Comes::NotAtAll},
            {"/cut?sent=6000000", Comes::NotAtAll},
            {"/cut-chunked", Comes::NotAtAll},
        };
        for (const auto& [path, comes] : cases) {
            std::vector<std::size_t> parts;
            const std::string address = send(server->url(path))["body"];
            const auto body = read_parts(address, parts);
            if (comes == Comes::NotAtAll) {
                EXPECT_FALSE(body) << path << " gave " << body->size() << " bytes";
                EXPECT_EQ(get_address(address + "/failure", "http://127.0.0.1:1").first, 404) << path;
                EXPECT_EQ(get_address(address + "/failure", kelvo::testing::kAppOrigin),
                          std::pair(200, std::string("error decoding response body")))
                    << path;
                EXPECT_EQ(get_address(address + "/failure", kelvo::testing::kAppOrigin).first, 404) << path;
                continue;
            }
            ASSERT_TRUE(body) << path;
            ASSERT_EQ(body->size(), kSize) << path;
            for (std::size_t i = 0; i < body->size(); i += 997)
                ASSERT_EQ(static_cast<unsigned char>((*body)[i]), i % 256) << path << " at " << i;
            if (comes == Comes::InOneAnswer) {
                EXPECT_EQ(parts, std::vector<std::size_t>{kSize}) << path;
            } else if (comes == Comes::InSizedParts) {
                EXPECT_EQ(parts, (std::vector<std::size_t>{2u << 20, 2u << 20, 2u << 20, 2u << 20, kSize - (8u << 20)}))
                    << path;
            } else {
                EXPECT_GE(parts.size(), 3u) << path;
                for (const std::size_t part : parts) EXPECT_LE(part, 3u << 20) << path;
            }
        }
    }

    // A GET of a body address as a page of `origin` makes it; the status and the body.
    static std::pair<int, std::string> get_address(const std::string& address, const std::string& origin,
                                                   std::string method = "GET") {
        return run_sync([&]() -> asio::awaitable<std::pair<int, std::string>> {
            const shell::http::Client client;
            shell::http::Request request{std::move(method), address, {}, "", nullptr};
            if (!origin.empty()) request.headers.push_back({"Origin", origin});
            shell::http::Response response = co_await client.send(std::move(request));
            co_return std::pair{response.status(), co_await response.read_all()};
        }());
    }

    // The request `rid` is over once its body is sent: its number soon names nothing any more
    // (the body server tells its end just after the last byte went out).
    void expect_forgotten(const Json& rid) {
        const std::string invalid = "resource id " + rid.dump() + " is invalid";
        std::string text;
        for (int i = 0; i < 100; ++i) {
            text = harness.rejection("plugin:http|fetch_send", {{"rid", rid}});
            if (text == invalid) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        EXPECT_EQ(text, invalid);
    }

    // Past the body server's wait for a reader's next part.
    static constexpr std::chrono::seconds kNextPartWait{40};

    static TestServer* server;
    PluginHarness harness;
};

TestServer* HttpFetch::server = nullptr;

TEST_F(HttpFetch, SendsMethodHeadersAndBodyAsTheCallerGaveThem) {
    const Json headers = pairs({{"User-Agent", "IPTVSmartersPro/3.1.5 (Linux; Android 12)"},
                                {"Cookie", "mac=00:1A:79:00:00:01; stb_lang=en"},
                                {"Authorization", "Bearer abc"},
                                {"Content-Type", "application/json"},
                                {"X-Empty", ""}});
    const std::string body = R"({"url":"http://provider.example/get.php"})";
    const Json head =
        send(server->url("/echo?x=1"), "POST", headers, Json(std::vector<std::uint8_t>(body.begin(), body.end())));
    EXPECT_EQ(head["status"], 200);
    EXPECT_EQ(head["statusText"], "OK");
    EXPECT_EQ(head["url"], server->url("/echo?x=1"));
    const Json echo = Json::parse(read_body(head));
    EXPECT_EQ(echo["method"], "POST");
    EXPECT_EQ(echo["body"], body);
    EXPECT_EQ(echo["headers"]["user-agent"], "IPTVSmartersPro/3.1.5 (Linux; Android 12)");
    EXPECT_EQ(echo["headers"]["cookie"], "mac=00:1A:79:00:00:01; stb_lang=en");
    EXPECT_EQ(echo["headers"]["authorization"], "Bearer abc");
    EXPECT_EQ(echo["headers"]["content-type"], "application/json");
    EXPECT_EQ(echo["headers"]["x-empty"], "");

    const Json missing = send(server->url("/status/404"));
    EXPECT_EQ(missing["status"], 404);
    EXPECT_EQ(missing["statusText"], "Not Found");
    EXPECT_EQ(read_body(missing), "status body");
    bool typed = false;
    for (const Json& header : missing["headers"]) typed |= header == Json{"Content-Type", "text/plain"};
    EXPECT_TRUE(typed) << missing["headers"].dump();
}

TEST_F(HttpFetch, AGzipOrDeflateBodyReachesThePageDecoded) {
    // Large enough that the compressed body is a small fraction of it.
    const std::string line = "<programme channel=\"Band HD\"><title>Tr%C3%AAs</title></programme>";
    std::string expected;
    for (int i = 0; i < 2000; ++i) expected += "<programme channel=\"Band HD\"><title>Três</title></programme>";
    for (const std::string encoding : {"gzip", "deflate"}) {
        const std::string url = server->url("/compressed?times=2000&encoding=" + encoding + "&text=" + line);
        const Json head = send(url);
        EXPECT_EQ(head["status"], 200) << encoding;
        // The wire's encoding and length would mislead the page: they are left out.
        for (const Json& header : head["headers"]) {
            EXPECT_NE(header[0], "Content-Encoding") << encoding;
            EXPECT_NE(header[0], "Content-Length") << encoding;
        }
        EXPECT_EQ(read_body(head), expected) << encoding;
        // The body address hands out the decoded body too.
        EXPECT_EQ(get_address(send(url)["body"], kelvo::testing::kAppOrigin).second, expected) << encoding;
    }
}

TEST_F(HttpFetch, RefusesWhatTheScopeOrTheProtocolForbids) {
    for (const char* url : {"ftp://127.0.0.1/guide.xml", "file:///etc/passwd", "kelvo://localhost/index.html"})
        EXPECT_EQ(harness.rejection("plugin:http|fetch", {{"clientConfig", {{"method", "GET"}, {"url", url}}}}),
                  std::string("url not allowed on the configured scope: ") + url);
    const auto config = [&](Json headers, std::string method = "GET") {
        return Json{{"clientConfig", {{"method", method}, {"url", server->url("/echo")}, {"headers", headers}}}};
    };
    EXPECT_EQ(harness.rejection("plugin:http|fetch", config(pairs({{"X-A", "1\r\nX-Injected: 1"}}))),
              "failed to parse header value");
    EXPECT_EQ(harness.rejection("plugin:http|fetch", config(pairs({{"Bad Name", "1"}}))), "invalid HTTP header name");
    EXPECT_EQ(harness.rejection("plugin:http|fetch", config(Json::array(), "GET / HTTP/1.1\r\nX:")),
              "invalid HTTP method");
    EXPECT_EQ(harness.rejection("plugin:http|fetch_send", {{"rid", 999999}}), "resource id 999999 is invalid");
}

TEST_F(HttpFetch, NetworkFailuresRejectWithTheClientsText) {
    const Json rid =
        harness.value("plugin:http|fetch", {{"clientConfig", {{"method", "GET"}, {"url", "http://127.0.0.1:1/x"}}}});
    EXPECT_EQ(harness.rejection("plugin:http|fetch_send", {{"rid", rid}}),
              "error sending request for url (http://127.0.0.1:1/x)");
    // A body cut short fails the read that meets the cut.
    const Json head = send(server->url("/cut"));
    EXPECT_THROW(read_body(head), std::runtime_error);
}

TEST_F(HttpFetch, ABodyThatTricklesEndsAfterHalfAMinuteSayingWhy) {
    // A byte a second: far below what any provider sends.
    const auto started = std::chrono::steady_clock::now();
    const std::string address = send(server->url("/drip?count=120&size=1&every=1000"))["body"];
    EXPECT_THROW(get_address(address, kelvo::testing::kAppOrigin), shell::http::HttpError);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(40));
    EXPECT_EQ(get_address(address + "/failure", kelvo::testing::kAppOrigin).second,
              "error decoding response body: the server sent less than 1024 bytes a second for 30 s");
}

TEST_F(HttpFetch, StreamsALargeBodyToItsReader) {
    constexpr std::size_t kSize = 64u << 20;
    const Json head = send(server->url("/big?size=" + std::to_string(kSize)));
    BackgroundRead reader(head["body"]);
    reader.thread.join();
    EXPECT_FALSE(reader.failed);
    EXPECT_EQ(reader.received, kSize);
    EXPECT_TRUE(reader.pattern_intact);
    expect_forgotten(head["rid"]);
}

TEST_F(HttpFetch, CancellingTheBodyStopsTheServersTransfer) { expect_cancel_stops_the_source("cancelled"); }

TEST_F(HttpFetch, TheBodyAddressServesItsOwnPageOnceAndNothingElse) {
    const Json head = send(server->url("/big?size=300000"));
    const std::string address = head["body"];
    const std::string prefix = "http://127.0.0.1:";
    ASSERT_TRUE(address.starts_with(prefix)) << address;
    const std::string id = address.substr(address.rfind('/') + 1);
    const std::string with_secret = address.substr(0, address.rfind('/'));
    const std::string origin = with_secret.substr(0, with_secret.rfind('/'));
    const std::string secret = with_secret.substr(origin.size() + 1);
    const std::string page = kelvo::testing::kAppOrigin;
    const std::tuple<std::string, std::string, std::string, int> refused[] = {
        {origin + "/" + std::string(secret.size(), '0') + "/" + id, page, "GET", 403},  // a wrong secret
        {origin + "/" + id + "/" + secret, page, "GET", 403},
        {with_secret + "/" + std::string(id.size(), '0'), page, "GET", 404},  // another id
        {address, "http://127.0.0.1:1", "GET", 403},                          // another page
        {address, "", "GET", 403},                                            // no page at all
        {address, page, "POST", 405},
        {origin + "/", page, "GET", 403},
    };
    for (const auto& [url, from, method, status] : refused)
        EXPECT_EQ(get_address(url, from, method).first, status) << url;

    const auto [status, body] = get_address(address, page);
    EXPECT_EQ(status, 200);
    ASSERT_EQ(body.size(), 300000u);
    for (std::size_t i = 0; i < body.size(); i += 997) ASSERT_EQ(static_cast<unsigned char>(body[i]), i % 256) << i;
    EXPECT_EQ(get_address(address, page).first, 404);  // a reused id
    expect_forgotten(head["rid"]);
}

TEST_F(HttpFetch, TheBodyAddressGivesTheWholeBodyOrAFailureNeverAShorterOne) {
    expect_bodies_come(Comes::InSizedParts);
}

TEST_F(HttpFetch, ThePartsOfABodyAreReadInOrderOnceEach) {
    const std::string address = send(server->url("/big?unsized=1&size=9000000"))["body"];
    const std::string page = kelvo::testing::kAppOrigin;
    EXPECT_EQ(get_address(address + "/1", page).first, 404);  // not the first part yet
    EXPECT_EQ(get_address(address + "/0", page).first, 404);
    EXPECT_EQ(get_address(address, page).first, 200);
    EXPECT_EQ(get_address(address, page).first, 404);  // a part read again
    EXPECT_EQ(get_address(address + "/2", page).first, 404);
    EXPECT_EQ(get_address(address + "/1", "http://127.0.0.1:1").first, 403);
    EXPECT_EQ(get_address(address + "/1", page).first, 200);
}

TEST_F(HttpFetch, APartAskedForWhileTheOneBeforeIsReadComesAfterIt) {
    // A source slow enough that the first part is still read long after the page asks for the
    // next: three pieces of 1,500,000 bytes 1.5 s apart, in parts of 2 MiB.
    const std::string address = send(server->url("/drip?count=3&size=1500000&every=1500"))["body"];
    const std::string page = kelvo::testing::kAppOrigin;
    std::string body;
    shell::http::Response first = *ask_part(address, 0).get();
    ASSERT_EQ(first.status(), 200);
    ASSERT_EQ(first.header("X-Body-More"), "1");
    // The first part waits for the source's next piece, over a second away.
    auto next = ask_part(address, 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    EXPECT_EQ(get_address(address + "/2", page).first, 404);  // one part ahead at most
    body += run_sync(first.read_all());
    for (std::size_t part = 1;; ++part) {
        shell::http::Response response = *next.get();
        ASSERT_EQ(response.status(), 200) << "part " << part;
        const bool more = response.header("X-Body-More") == "1";
        // Asked for while this part is read: the next one, or, past the last, not found.
        next = ask_part(address, part + 1);
        body += run_sync(response.read_all());
        if (!more) break;
    }
    EXPECT_EQ(next.get()->status(), 404);
    ASSERT_EQ(body.size(), 4'500'000u);
    for (std::size_t i = 0; i < body.size(); i += 997)
        ASSERT_EQ(static_cast<unsigned char>(body[i]), (i / 1'500'000 + i % 1'500'000) % 256) << i;
}

TEST_F(HttpFetch, AReaderThatLeavesTheBodyAddressStopsTheServersTransfer) {
    expect_a_leaving_reader_stops_the_source("left", false);
}

// A reader that takes a part whole and never asks for the next (its worker ended between two
// parts) has gone all the same: the source is let go.
TEST_F(HttpFetch, AReaderThatNeverAsksForTheNextPartStopsTheServersTransfer) {
    constexpr std::uint64_t kSize = 4ull << 30;
    const Json head = send(server->url("/big?id=between&size=" + std::to_string(kSize)));
    {
        shell::http::Response first = *ask_part(head["body"], 0).get();
        ASSERT_EQ(first.header("X-Body-More"), "1");
        EXPECT_EQ(run_sync(first.read_all()).size(), 2u << 20);
    }
    const Json progress = settled_progress("between", kNextPartWait);
    EXPECT_EQ(progress["state"], "broken");
    EXPECT_LT(progress["sent"].get<std::uint64_t>(), kSize / 8);
}

// The body server as the loopback back end has it: a browser reads each body in one answer.
class HttpFetchWhole : public HttpFetch {
protected:
    HttpFetchWhole() { harness.backend.whole_bodies = true; }
};

TEST_F(HttpFetchWhole, ABodyOfKnownLengthComesInOneAnswerAnyBodyFailsNeverShorter) {
    expect_bodies_come(Comes::InOneAnswer);
}

TEST_F(HttpFetchWhole, AWaitingReaderHoldsTheServersTransferAndCancelOrLeavingStopsIt) {
    expect_cancel_stops_the_source("whole-cancelled");
    expect_a_leaving_reader_stops_the_source("whole-left", true);
}

// A plain TCP connection to 127.0.0.1:`port`, as any local program may open one.
int connect_to(std::uint16_t port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        throw std::runtime_error("cannot connect");
    return fd;
}

// Whether the server closes `fd` within `limit`.
bool closed_within(int fd, std::chrono::milliseconds limit) {
    pollfd watched{fd, POLLIN, 0};
    if (::poll(&watched, 1, static_cast<int>(limit.count())) <= 0) return false;
    char byte;
    return ::recv(fd, &byte, 1, 0) <= 0;
}

TEST_F(HttpFetch, ConnectionsWithoutTheSecretLeaveTheBodyServerToThePage) {
    // A body that takes longer to come than a connection may wait for its request.
    const Json head = send(server->url("/drip?count=30&size=1000&every=100"));
    const std::string address = head["body"];
    const auto port = static_cast<std::uint16_t>(std::stoi(address.substr(address.find(':', 5) + 1)));
    // Another local program holds more connections than the server serves at once: silent
    // ones, and ones that sent half a request with a wrong secret.
    std::vector<int> held;
    for (int i = 0; i < 260; ++i) held.push_back(connect_to(port));
    for (int i = 0; i < 20; ++i) {
        held.push_back(connect_to(port));
        const std::string half = "GET /" + std::string(64, '0') + "/x HTTP/1.1\r\nHost: 127.0.0.1\r\n";
        ::send(held.back(), half.data(), half.size(), MSG_NOSIGNAL);
    }
    const auto [status, body] = get_address(address, kelvo::testing::kAppOrigin);
    EXPECT_EQ(status, 200);
    EXPECT_EQ(body.size(), 30000u);
    // A connection that says nothing is closed after a short while.
    held.push_back(connect_to(port));
    EXPECT_TRUE(closed_within(held.back(), std::chrono::seconds(5)));
    for (const int fd : held) ::close(fd);
}

TEST_F(HttpFetch, BodiesReadOrDroppedMidBodyOnManyConnectionsLeaveTheServerServing) {
    // More bodies than the plug-in sends at once and more connections than the server serves
    // at once, one after another as a player's reads come and go: each body read whole or
    // dropped after its first piece, each on a connection of its own, its request finished.
    const shell::http::Client client(shell::http::ClientOptions{.silence_limit = std::chrono::seconds(5)});
    for (int i = 0; i < 400; ++i) {
        const bool dropped = i % 4 == 0;
        const Json head = send(server->url("/big?size=" + std::to_string(dropped ? 4u << 20 : 2000u)));
        const bool read = run_sync([&]() -> asio::awaitable<bool> {
            shell::http::Request request{
                "GET", head["body"], {{"Origin", kelvo::testing::kAppOrigin}, {"Connection", "close"}}, "", nullptr};
            try {
                shell::http::Response response = co_await client.send(std::move(request));
                if (dropped) co_return co_await response.read_chunk() && response.status() == 200;
                co_return (co_await response.read_all()).size() == 2000u && response.status() == 200;
            } catch (const shell::http::HttpError&) {
                co_return false;
            }
        }());
        ASSERT_TRUE(read) << "the body server stopped serving at body " << i;
        harness.value("plugin:http|fetch_cancel_body", {{"rid", head["rid"]}});
    }
}

TEST_F(HttpFetch, ABurstOfRequestsIsSentAFewAtATime) {
    // Sent without waiting for the replies, to servers that never answer.
    std::vector<Json> rids;
    for (int i = 0; i < 70; ++i) {
        rids.push_back(harness.value(
            "plugin:http|fetch",
            {{"clientConfig", {{"method", "GET"}, {"url", server->url("/stall-head?burst=" + std::to_string(i))}}}}));
        harness.app->dispatch(shell::ipc::Call{"plugin:http|fetch_send", Json{{"rid", rids.back()}},
                                               kelvo::testing::kAppOrigin, true, "main", nullptr, nullptr,
                                               shell::ipc::ReplyChannel([](shell::ipc::Reply) {})});
    }
    // Which of them reached the server (read past the plug-in, whose turns are all taken).
    const auto arrived = [&] {
        const std::string log = get_address(server->url("/__log"), "").second;
        std::set<int> seen;
        for (auto at = log.find("burst="); at != std::string::npos; at = log.find("burst=", at + 1))
            seen.insert(std::atoi(log.c_str() + at + 6));
        return seen;
    };
    const auto settled = [&](std::size_t expected) {
        for (int i = 0; i < 100 && arrived().size() < expected; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        return arrived();
    };
    const std::set<int> first = settled(64);
    EXPECT_EQ(first.size(), 64u);
    // Each request that ends lets one that waits go.
    for (auto it = first.begin(); it != std::next(first.begin(), 3); ++it)
        harness.value("plugin:http|fetch_cancel", {{"rid", rids[*it]}});
    EXPECT_EQ(settled(67).size(), 67u);
    for (const Json& rid : rids) harness.value("plugin:http|fetch_cancel", {{"rid", rid}});
}

TEST_F(HttpFetch, CancelEndsAWaitingReadAndAnUnsentRequest) {
    const Json head = send(server->url("/stall-body"));
    BackgroundRead reader(head["body"]);
    for (int i = 0; i < 200 && reader.received < 10; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(reader.received, 10u);
    harness.value("plugin:http|fetch_cancel_body", {{"rid", head["rid"]}});
    reader.thread.join();
    EXPECT_TRUE(reader.failed);

    const Json rid =
        harness.value("plugin:http|fetch", {{"clientConfig", {{"method", "GET"}, {"url", server->url("/echo")}}}});
    harness.value("plugin:http|fetch_cancel", {{"rid", rid}});
    EXPECT_EQ(harness.rejection("plugin:http|fetch_send", {{"rid", rid}}), "resource id " + rid.dump() + " is invalid");
}

TEST_F(HttpFetch, HttpsWithTheTestRoot) {
    if (!kelvo::testing::test_root_available()) GTEST_SKIP() << "only test builds trust the test root";
    struct Folder {
        fs::path path = fs::temp_directory_path() / ("kelvo-fetch-tls-" + std::to_string(::getpid()));
        ~Folder() { fs::remove_all(path); }
    } dir;
    TestServer tls(dir.path, kelvo::testing::issue_server_certificate(dir.path));
    const Json head = send(tls.origin("https") + "/echo", "GET",
                           pairs({{"User-Agent", "IPTVSmartersPro/3.1.5 (Linux; Android 12)"}}));
    EXPECT_EQ(head["status"], 200);
    EXPECT_EQ(Json::parse(read_body(head))["headers"]["user-agent"], "IPTVSmartersPro/3.1.5 (Linux; Android 12)");
}

}  // namespace
