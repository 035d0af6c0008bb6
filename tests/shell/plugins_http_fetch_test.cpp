// The "http" plug-in against a real server on 127.0.0.1: requests as the page makes them,
// bodies read piece by piece as bytes, cancellation, scope and failure texts.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "../support/test_server.hpp"
#include "../support/test_tls.hpp"
#include "plugin_harness.hpp"

using kelvo::testing::PluginHarness;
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

    // One piece of the body: raw bytes, empty at its end.
    std::string read_piece(const Json& rid) {
        const auto reply = harness.call("plugin:http|fetch_read_body", {{"rid", rid}});
        if (!reply.ok) throw std::runtime_error(Json::parse(reply.body).get<std::string>());
        EXPECT_TRUE(reply.binary);
        return reply.body;
    }

    std::string read_body(const Json& rid) {
        std::string body;
        while (true) {
            std::string piece = read_piece(rid);
            if (piece.empty()) return body;
            body += piece;
        }
    }

    Json server_progress(const std::string& tag) {
        return Json::parse(read_body(send(server->url("/__sent?id=" + tag))["rid"]));
    }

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
    const Json echo = Json::parse(read_body(head["rid"]));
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
    EXPECT_EQ(read_body(missing["rid"]), "status body");
    bool typed = false;
    for (const Json& header : missing["headers"]) typed |= header == Json{"Content-Type", "text/plain"};
    EXPECT_TRUE(typed) << missing["headers"].dump();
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
    EXPECT_THROW(read_body(head["rid"]), std::runtime_error);
}

TEST_F(HttpFetch, StreamsALargeBodyInBoundedPieces) {
    constexpr std::size_t kSize = 64u << 20;
    const Json head = send(server->url("/big?size=" + std::to_string(kSize)));
    std::size_t total = 0, largest = 0;
    bool pattern_intact = true;
    for (std::string piece = read_piece(head["rid"]); !piece.empty(); piece = read_piece(head["rid"])) {
        for (std::size_t i = 0; i < piece.size(); i += 4099)
            pattern_intact &= static_cast<unsigned char>(piece[i]) == (total + i) % 256;
        total += piece.size();
        largest = std::max(largest, piece.size());
    }
    EXPECT_EQ(total, kSize);
    EXPECT_TRUE(pattern_intact);
    // The host holds at most about one megabyte of the body at a time.
    EXPECT_LE(largest, 2u << 20);
    EXPECT_EQ(harness.rejection("plugin:http|fetch_read_body", {{"rid", head["rid"]}}),
              "resource id " + head["rid"].dump() + " is invalid");
}

TEST_F(HttpFetch, CancellingTheBodyStopsTheServersTransfer) {
    constexpr std::uint64_t kSize = 4ull << 30;
    const Json head = send(server->url("/big?id=cancelled&size=" + std::to_string(kSize)));
    read_piece(head["rid"]);
    read_piece(head["rid"]);
    EXPECT_TRUE(harness.value("plugin:http|fetch_cancel_body", {{"rid", head["rid"]}}).is_null());

    Json progress;
    for (int i = 0; i < 200; ++i) {
        progress = server_progress("cancelled");
        if (progress["state"] != "sending") break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_EQ(progress["state"], "broken");
    EXPECT_LT(progress["sent"].get<std::uint64_t>(), kSize / 8);
}

TEST_F(HttpFetch, CancelEndsAWaitingReadAndAnUnsentRequest) {
    const Json head = send(server->url("/stall-body"));
    EXPECT_EQ(read_piece(head["rid"]), std::string(10, 'x'));
    std::thread canceller([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        harness.value("plugin:http|fetch_cancel_body", {{"rid", head["rid"]}});
    });
    EXPECT_EQ(harness.rejection("plugin:http|fetch_read_body", {{"rid", head["rid"]}}), "request aborted");
    canceller.join();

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
    TestServer tls(dir.path, kelvo::testing::issue_server_certificate(dir.path).server_arguments());
    const Json head = send(tls.origin("https") + "/echo", "GET",
                           pairs({{"User-Agent", "IPTVSmartersPro/3.1.5 (Linux; Android 12)"}}));
    EXPECT_EQ(head["status"], 200);
    EXPECT_EQ(Json::parse(read_body(head["rid"]))["headers"]["user-agent"],
              "IPTVSmartersPro/3.1.5 (Linux; Android 12)");
}

}  // namespace
