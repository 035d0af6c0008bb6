// "plugin:updater|check" and "plugin:updater|download" against a release feed served over
// HTTPS on 127.0.0.1 (test builds trust their own root), signed by minisign in the test.
#include <gtest/gtest.h>

#include <cctype>

#include "../shell/plugin_harness.hpp"
#include "../support/test_server.hpp"
#include "../support/test_tls.hpp"
#include "shell/updater.hpp"
#include "updater_signing.hpp"

using namespace kelvo::testing;
using shell::Json;
namespace fs = std::filesystem;

namespace {

constexpr const char* kInstaller = "Kelvo_0.1.15_x64-setup.bin";

// An address as the value of "?to=" for the test server's redirects.
std::string query_value(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

class UpdaterFeed : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!test_root_available()) return;
        root = new fs::path(fs::temp_directory_path() / ("kelvo-feed-" + std::to_string(::getpid())));
        fs::create_directories(*root / "updates");
        key = new SigningKey(*root / "keys");
        server = new TestServer(*root, issue_server_certificate(*root / "tls"));
    }
    static void TearDownTestSuite() {
        delete server;
        delete key;
        if (root) fs::remove_all(*root);
        delete root;
    }

    void SetUp() override {
        if (!test_root_available()) GTEST_SKIP() << "only test builds trust the test root";
        write_file(*root / "updates" / kInstaller, std::string(3'000'000, 'n'));
    }

    static std::string url(const std::string& path) { return server->origin("https") + path; }

    // The feed at /files/updates/latest.json; `entry` is this build's platform entry.
    static void publish(const std::string& version, Json entry) {
        Json feed = {{"version", version},
                     {"notes", "Faster guide"},
                     {"pub_date", "2026-08-31T01:33:36Z"},
                     {"platforms", {{"windows-x86_64", {{"signature", "x"}, {"url", "https://example.com/x.exe"}}}}}};
        if (!entry.is_null()) feed["platforms"][std::string(shell::updater::target_key())] = std::move(entry);
        write_file(*root / "updates/latest.json", feed.dump());
    }

    static Json signed_entry() {
        return {{"signature", key->sign(*root / "updates" / kInstaller)},
                {"url", url(std::string("/files/updates/") + kInstaller)}};
    }

    PluginHarness updater(const std::string& endpoint = url("/files/updates/latest.json")) {
        shell::Context context = service_context();
        context.config.updater.active = true;
        context.config.updater.endpoints = {endpoint};
        context.config.updater.pubkey = key->public_key();
        return PluginHarness(std::move(context));
    }

    static fs::path* root;
    static SigningKey* key;
    static TestServer* server;
};

fs::path* UpdaterFeed::root = nullptr;
SigningKey* UpdaterFeed::key = nullptr;
TestServer* UpdaterFeed::server = nullptr;

TEST_F(UpdaterFeed, OffersOnlyAGreaterVersion) {
    auto harness = updater();
    for (const char* version : {"0.1.14", "0.1.9", "0.0.200"}) {
        publish(version, signed_entry());
        EXPECT_TRUE(harness.value("plugin:updater|check").is_null()) << version;
    }
    publish("0.1.15", signed_entry());
    const Json update = harness.value("plugin:updater|check");
    EXPECT_EQ(update["version"], "0.1.15");
    EXPECT_EQ(update["currentVersion"], "0.1.14");
    EXPECT_EQ(update["body"], "Faster guide");
    EXPECT_EQ(update["date"], "2026-08-31T01:33:36Z");
    EXPECT_TRUE(update["rid"].is_number_unsigned());
}

TEST_F(UpdaterFeed, FailuresRejectWithPlainText) {
    auto harness = updater();
    publish("0.1.15", nullptr);
    EXPECT_EQ(harness.rejection("plugin:updater|check"), "the platform `" + std::string(shell::updater::target_key()) +
                                                             "` was not found on the response `platforms` object");
    write_file(*root / "updates/latest.json", "<html>maintenance</html>");
    EXPECT_EQ(harness.rejection("plugin:updater|check"),
              "Could not fetch a valid release JSON from the remote: the answer is not a JSON object");
    publish("newest", signed_entry());
    EXPECT_EQ(harness.rejection("plugin:updater|check"),
              "Could not fetch a valid release JSON from the remote: Not a semantic version: newest");
    EXPECT_EQ(updater(url("/status/503")).rejection("plugin:updater|check"),
              "Could not fetch a valid release JSON from the remote: the server answered 503 Service Unavailable");
    // Plain HTTP is refused, as the endpoint, as the end of a redirect and as any hop between.
    TestServer plain_server(*root);
    const std::string plain = plain_server.url("/files/updates/latest.json");
    EXPECT_EQ(updater(plain).rejection("plugin:updater|check"),
              "The updater endpoint must be an HTTPS address: " + plain);
    EXPECT_EQ(updater(url("/redirect?to=" + plain)).rejection("plugin:updater|check"),
              "error following redirect for url (" + plain + ")");
    const std::string plain_hop = plain_server.url("/redirect?to=" + query_value(url("/files/updates/latest.json")));
    EXPECT_EQ(updater(url("/redirect?to=" + query_value(plain_hop))).rejection("plugin:updater|check"),
              "error following redirect for url (" + plain_hop + ")");
    EXPECT_EQ(updater("https://127.0.0.1:1/updates/latest.json").rejection("plugin:updater|check"),
              "error sending request for url (https://127.0.0.1:1/updates/latest.json)");
}

TEST_F(UpdaterFeed, RefusesAFeedNestedDeeperThanTheLimit) {
    const std::string deep = std::string(400'000, '[') + std::string(400'000, ']');
    write_file(*root / "updates/latest.json", R"({"version":"0.1.15","extra":)" + deep + "}");
    EXPECT_EQ(updater().rejection("plugin:updater|check"),
              "Could not fetch a valid release JSON from the remote: the answer is nested deeper than 512 levels");
}

TEST_F(UpdaterFeed, DownloadReportsProgressThenVerifies) {
    auto harness = updater();
    publish("0.1.15", signed_entry());
    const Json rid = harness.value("plugin:updater|check")["rid"];
    EXPECT_TRUE(harness.value("plugin:updater|download", {{"rid", rid}}).is_null());

    std::uint64_t received = 0;
    std::vector<std::string> kinds;
    for (const auto& [name, payload] : harness.backend.taken_events()) {
        ASSERT_EQ(name, "updater-download");
        const Json event = Json::parse(payload);
        EXPECT_EQ(event["rid"], rid);
        if (kinds.empty() || kinds.back() != event["event"]) kinds.push_back(event["event"]);
        if (event["event"] == "Started") {
            EXPECT_EQ(event["data"]["contentLength"], 3'000'000);
        }
        if (event["event"] == "Progress") received += event["data"]["chunkLength"].get<std::uint64_t>();
    }
    EXPECT_EQ(kinds, (std::vector<std::string>{"Started", "Progress", "Finished"}));
    EXPECT_EQ(received, 3'000'000u);
}

TEST_F(UpdaterFeed, DownloadRefusesWhatIsNotTheSignedInstaller) {
    auto harness = updater();
    publish("0.1.15", signed_entry());
    const Json rid = harness.value("plugin:updater|check")["rid"];
    write_file(*root / "updates" / kInstaller, std::string(3'000'000, 'n') + "!");
    harness.backend.taken_events();
    EXPECT_EQ(harness.rejection("plugin:updater|download", {{"rid", rid}}),
              "The update's signature is not valid: it does not match the downloaded file");
    // Refused bytes never report Finished.
    for (const auto& [name, payload] : harness.backend.taken_events())
        EXPECT_NE(Json::parse(payload)["event"], "Finished");
    EXPECT_EQ(harness.rejection("plugin:updater|install", {{"rid", rid}}), "The update has not been downloaded");

    Json entry = signed_entry();
    entry["url"] = server->origin("http") + "/files/updates/" + kInstaller;
    publish("0.1.15", entry);
    const Json plain = harness.value("plugin:updater|check")["rid"];
    EXPECT_EQ(harness.rejection("plugin:updater|download", {{"rid", plain}}),
              "The update's download address must be an HTTPS address: " + entry["url"].get<std::string>());

    const std::string plain_hop =
        server->origin("http") + "/redirect?to=" + query_value(url(std::string("/files/updates/") + kInstaller));
    entry["url"] = url("/redirect?to=" + query_value(plain_hop));
    publish("0.1.15", entry);
    const Json via_plain = harness.value("plugin:updater|check")["rid"];
    EXPECT_EQ(harness.rejection("plugin:updater|download", {{"rid", via_plain}}),
              "error following redirect for url (" + plain_hop + ")");

    entry["url"] = url("/big?size=600000000");
    publish("0.1.15", entry);
    const Json huge = harness.value("plugin:updater|check")["rid"];
    EXPECT_EQ(harness.rejection("plugin:updater|download", {{"rid", huge}}), "The update is larger than 512 MiB");
    // A newer check replaces the update the page holds.
    EXPECT_EQ(harness.rejection("plugin:updater|download", {{"rid", rid}}),
              "resource id " + rid.dump() + " is invalid");
}

}  // namespace
