// Answering requests to the application origin: key candidates, percent-decoding, the policy
// step with fresh nonces, and content types.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>

#include "assets_memory_table.hpp"
#include "shell/assets.hpp"

namespace {

namespace fs = std::filesystem;
using assets_test::brotli;
using assets_test::MemoryTable;
using shell::assets::HashKind;
using shell::assets::HashSource;
using shell::assets::serve;

constexpr std::string_view kOrigin = "kelvo://localhost";
constexpr std::string_view kCsp =
    "default-src 'self'; script-src 'self' https://tags.example.test; "
    "style-src 'self' https://fonts.example.test; img-src 'self' data: https:; object-src 'none'";
constexpr std::string_view kBootstrapHash = "'sha256-9u6mEjqZR4/I34jYOgR4kcvmzSBOpSNFcnqCpMBjJjw='";
constexpr std::string_view kTermsStyleHash = "'sha256-dnC3Pz723RwENr5hUgdpYQTUXIPdgw1uFGKif+2TOIg='";

const fs::path kPageDir = fs::path(KELVO_SOURCE_DIR) / "tests/fixtures/assets/page";

std::string read_page_file(std::string_view key) {
    std::ifstream in(kPageDir / fs::path(key.substr(1)), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Nonce attributes hold a placeholder on disk and a number once served.
std::string without_nonces(const std::string& html) {
    static const std::regex nonce(R"(nonce="[^"]*")");
    return std::regex_replace(html, nonce, R"(nonce="N")");
}

shell::assets::Response serve_fixture(std::string_view path, std::string_view csp = kCsp) {
    return serve(shell::assets::embedded(), csp, path, kOrigin);
}

// The numbers in the body's nonce attributes and in the header's 'nonce-…' sources, in order.
std::vector<std::string> numbers(const std::string& text, const std::regex& pattern) {
    std::vector<std::string> out;
    for (std::sregex_iterator it(text.begin(), text.end(), pattern), end; it != end; ++it) out.push_back((*it)[1]);
    return out;
}
std::vector<std::string> body_nonces(const std::string& body) {
    return numbers(body, std::regex(R"re(nonce="(\d+)")re"));
}
std::vector<std::string> header_nonces(const std::string& csp) { return numbers(csp, std::regex(R"('nonce-(\d+)')")); }

TEST(ServeAssets, FindsTheAssetForEachRequestPath) {
    struct Case {
        std::string_view request, key, content_type;
    };
    const Case cases[] = {
        {"/", "/index.html", "text/html"},
        {"", "/index.html", "text/html"},
        {"/index.html", "/index.html", "text/html"},
        {"/terms", "/terms.html", "text/html"},
        {"/terms/", "/terms.html", "text/html"},
        {"/docs", "/docs/index.html", "text/html"},
        {"/docs/", "/docs/index.html", "text/html"},
        {"/movies/42", "/index.html", "text/html"},
        {"/settings", "/index.html", "text/html"},
        {"/assets/main-Ef56Gh78.css", "/assets/main-Ef56Gh78.css", "text/css"},
        {"/assets/main-Ef56Gh78.css/", "/assets/main-Ef56Gh78.css", "text/css"},
        {"assets/main-Ab12Cd34.js", "/assets/main-Ab12Cd34.js", "text/javascript"},
        {"/%61ssets/main-Ab12Cd34.js", "/assets/main-Ab12Cd34.js", "text/javascript"},
        {"/assets/main-Ab12Cd34.js.map", "/assets/main-Ab12Cd34.js.map", "application/json"},
        {"/fonts/inter%20latin.woff2", "/fonts/inter latin.woff2", "font/woff2"},
        {"/caf%C3%A9.txt", "/café.txt", "text/plain"},
        {"/logo.png", "/logo.png", "image/png"},
        {"/images/poster", "/images/poster", "image/jpeg"},  // by signature, not "no extension"
        {"/favicon.svg", "/favicon.svg", "image/svg+xml"},
        {"/site.webmanifest", "/site.webmanifest", "application/manifest+json"},
        {"/robots.txt", "/robots.txt", "text/plain"},
    };
    for (const auto& c : cases) {
        auto response = serve_fixture(c.request);
        EXPECT_EQ(response.status, 200) << c.request;
        EXPECT_EQ(without_nonces(response.body), without_nonces(read_page_file(c.key))) << c.request;
        EXPECT_EQ(response.content_type, c.content_type) << c.request;
        EXPECT_EQ(response.headers["Access-Control-Allow-Origin"], kOrigin) << c.request;
        EXPECT_EQ(response.headers.contains("Content-Security-Policy"), c.key.ends_with(".html")) << c.request;
    }
}

TEST(ServeAssets, DecodesPercentEscapesAndReplacesInvalidUtf8) {
    MemoryTable memory({
        {"/caf\xEF\xBF\xBD.txt", brotli("one replacement")},
        {"/caf\xEF\xBF\xBD\xEF\xBF\xBD.txt", brotli("two replacements")},
        {"/caf\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD.txt", brotli("three replacements")},
        {"/café.txt", brotli("valid")},
        {"/100%.txt", brotli("percent")},
        {"/50%zz.txt", brotli("not an escape")},
        {"/a/b.txt", brotli("slash")},
        {"/index.html", brotli("shell")},
    });
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"/caf%E9.txt", "one replacement"},           // Latin-1 byte
        {"/caf%C3.txt", "one replacement"},           // sequence cut short
        {"/caf%F0%9F%98.txt", "one replacement"},     // one maximal invalid subpart
        {"/caf%ED%A0%80.txt", "three replacements"},  // encoded surrogate
        {"/caf%C0%AF.txt", "two replacements"},       // overlong form
        {"/caf%c3%a9.txt", "valid"},
        {"/100%25.txt", "percent"},
        {"/100%.txt", "percent"},
        {"/50%zz.txt", "not an escape"},
        {"/a%2Fb.txt", "slash"},
    };
    for (const auto& [request, body] : cases)
        EXPECT_EQ(serve(memory.table(), kCsp, request, kOrigin).body, body) << request;
}

TEST(ServeAssets, BodyThatDoesNotDecompressFallsThroughToTheNextCandidate) {
    MemoryTable memory({
        {"/guide", "corrupt"},
        {"/guide.html", brotli("<p>guide page</p>").substr(0, 5)},
        {"/guide/index.html", brotli("<p>guide folder</p>")},
        {"/broken.js", "corrupt"},
        {"/index.html", brotli("<p>shell</p>")},
    });
    EXPECT_EQ(serve(memory.table(), kCsp, "/guide", kOrigin).body, "<p>guide folder</p>");
    EXPECT_EQ(serve(memory.table(), kCsp, "/broken.js", kOrigin).body, "<p>shell</p>");

    MemoryTable no_shell(std::map<std::string, std::string>{{"/index.html", "corrupt"}});
    auto response = serve(no_shell.table(), kCsp, "/", kOrigin);
    EXPECT_EQ(response.status, 404);
    EXPECT_EQ(response.body, "");
}

TEST(ServeAssets, EachLoadOfThePageShellCarriesAFreshNonce) {
    auto first = serve_fixture("/");
    auto second = serve_fixture("/index.html");
    std::vector<std::string> nonces;
    for (auto* response : {&first, &second}) {
        const auto& csp = response->headers["Content-Security-Policy"];
        auto in_body = body_nonces(response->body);
        ASSERT_EQ(in_body.size(), 1u);
        EXPECT_EQ(header_nonces(csp), in_body);
        EXPECT_NO_THROW(std::stoull(in_body[0]));
        nonces.push_back(in_body[0]);
        EXPECT_EQ(csp, "default-src 'self'; script-src 'self' https://tags.example.test 'nonce-" + in_body[0] + "' " +
                           std::string(kBootstrapHash) +
                           "; style-src 'self' https://fonts.example.test; "
                           "img-src 'self' data: https:; object-src 'none'");
        EXPECT_EQ(response->body.find(shell::assets::kScriptNoncePlaceholder), std::string::npos);
    }
    EXPECT_NE(nonces[0], nonces[1]);
}

TEST(ServeAssets, StyleNonceAndHashGoToStyleSrc) {
    auto response = serve_fixture("/terms");
    const auto& csp = response.headers["Content-Security-Policy"];
    auto in_body = body_nonces(response.body);
    ASSERT_EQ(in_body.size(), 1u);
    EXPECT_EQ(csp,
              "default-src 'self'; script-src 'self' https://tags.example.test; "
              "style-src 'self' https://fonts.example.test 'nonce-" +
                  in_body[0] + "' " + std::string(kTermsStyleHash) +
                  "; img-src 'self' data: https:; object-src 'none'");
}

TEST(ServeAssets, PolicyStepCreatesDirectivesAndKeepsNoncesInOrder) {
    const HashSource hashes[] = {
        {HashKind::Style, "'sha256-style'"}, {HashKind::Script, "'sha256-one'"}, {HashKind::Script, "'sha256-two'"}};
    const std::string page = std::string("<script nonce=\"") + std::string(shell::assets::kScriptNoncePlaceholder) +
                             "\"></script><script nonce=\"" + std::string(shell::assets::kScriptNoncePlaceholder) +
                             "\"></script>";
    MemoryTable memory({{"/index.html", brotli(page)}, {"/plain.html", brotli("<p>plain</p>")}},
                       {{"/index.html", hashes}});

    auto policy_for = [&](std::string_view path, std::string_view csp) {
        auto response = serve(memory.table(), csp, path, kOrigin);
        auto nonces = body_nonces(response.body);
        auto header = response.headers.contains("Content-Security-Policy") ? response.headers["Content-Security-Policy"]
                                                                           : "(none)";
        for (std::size_t i = 0; i < nonces.size(); ++i)
            header = std::regex_replace(header, std::regex("'nonce-" + nonces[i] + "'"),
                                        "'nonce-#" + std::to_string(i + 1) + "'");
        return header;
    };
    const std::string both = "'nonce-#1' 'nonce-#2' 'sha256-one' 'sha256-two'; style-src 'self' 'sha256-style'";
    EXPECT_EQ(policy_for("/", "default-src 'none'"), "default-src 'none'; script-src 'self' " + both);
    EXPECT_EQ(policy_for("/", "script-src https://x.test;style-src 'self'"),
              "script-src https://x.test 'self' " + both);
    EXPECT_EQ(policy_for("/", "SCRIPT-SRC 'self'  'unsafe-eval' ; ; style-src 'self'"),
              "SCRIPT-SRC 'self' 'unsafe-eval' " + both);
    EXPECT_EQ(policy_for("/", ""), "script-src 'self' " + both);
    // A page without placeholders or hashes goes out with the configured policy as it is.
    EXPECT_EQ(policy_for("/plain.html", kCsp), kCsp);
    EXPECT_EQ(policy_for("/plain.html", ""), "(none)");

    auto first = body_nonces(serve(memory.table(), "", "/", kOrigin).body);
    ASSERT_EQ(first.size(), 2u);
    EXPECT_NE(first[0], first[1]);
}

TEST(ServeAssets, HtmlIsSentAsValidUtf8AndOtherAssetsByteForByte) {
    const std::string binary("\xFF\x00\xC3", 3);
    MemoryTable memory({{"/index.html", brotli("<p>\xFF</p>")}, {"/data.bin", brotli(binary)}});
    EXPECT_EQ(serve(memory.table(), kCsp, "/", kOrigin).body, "<p>\xEF\xBF\xBD</p>");
    EXPECT_EQ(serve(memory.table(), kCsp, "/data.bin", kOrigin).body, binary);
}

TEST(ServeAssets, ContentTypeBySignatureThenByExtension) {
    using namespace std::string_literals;
    struct Case {
        std::string key, body, content_type;
    };
    const Case cases[] = {
        {"/a.txt", "GIF89a\x01\x00"s, "image/gif"},
        {"/b.txt", "RIFF\x10\x00\x00\x00WEBPVP8 "s, "image/webp"},
        {"/c.txt", "RIFF\x10\x00\x00\x00WAVEfmt "s, "text/plain"},
        {"/d.txt", "\x00\x00\x01\x00\x01\x00"s, "image/x-icon"},
        {"/e.txt", "%PDF-1.7"s, "application/pdf"},
        {"/f.txt", "wOFF\x00\x01"s, "font/woff"},
        {"/g.JS", "let x"s, "text/javascript"},
        {"/h.mjs", "export {}"s, "text/javascript"},
        {"/i.wasm",
         "\x00"
         "asm\x01\x00\x00\x00"s,
         "application/wasm"},
        {"/j.unknownext", "text"s, "text/html"},
        {"/v1.2/readme", "text"s, "text/html"},
    };
    std::map<std::string, std::string> bodies{{"/index.html", brotli("shell")}};
    for (const auto& c : cases) bodies[c.key] = brotli(c.body);
    MemoryTable memory(std::move(bodies));
    for (const auto& c : cases)
        EXPECT_EQ(serve(memory.table(), kCsp, c.key, kOrigin).content_type, c.content_type) << c.key;
}

}  // namespace
