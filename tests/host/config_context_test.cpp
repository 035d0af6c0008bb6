/*
 * Checks the application's fixed configuration: the content security policy taken apart into
 * directives and sources, the identity and main-window settings, the updater's minisign public key
 * decoded through two base64 layers down to its key id, the generated window icon's pixels, and
 * the context that bundles them with an asset table. parse_policy and decode_base64 are local
 * helpers, so the tests inspect the structure of these text values rather than compare them to
 * stored copies. The expected policy length and the script-src source count depend on the
 * KELVO_CASTING build flag.
 */
#include <gtest/gtest.h>
#include <sodium.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "config/application_context.hpp"
#include "config/version.hpp"

namespace {

using Sources = std::vector<std::string>;
// One directive: its first word is the name, and the remaining words, in order, are its sources; a
// directive with no words leaves both empty.
struct Directive {
    std::string name;
    Sources sources;
};

// Splits the policy by its layout: "; " between directives, one blank between words.
std::vector<Directive> parse_policy(const std::string& policy) {
    std::vector<Directive> directives;
    std::size_t start = 0;
    // The loop runs once more when start equals the size, so an empty policy, or one ending in ";
    // ", yields an extra empty Directive, which the count check of ten then catches.
    while (start <= policy.size()) {
        std::size_t end = policy.find("; ", start);
        if (end == std::string::npos) end = policy.size();
        std::istringstream words(policy.substr(start, end - start));
        Directive directive;
        words >> directive.name;
        for (std::string source; words >> source;) directive.sources.push_back(source);
        directives.push_back(directive);
        // This skips the two separator characters; after the last directive, end is the size, so
        // start passes it and the loop stops. For example, "a; b" gives "a", then start 3 and "b",
        // then start 6 > 4.
        start = end + 2;
    }
    return directives;
}

bool is_https_host(const std::string& source) { return source.rfind("https://", 0) == 0 && source.size() > 8; }

// Without casting the sender's host stays out of the policy.
constexpr bool kCasting = KELVO_CASTING;
constexpr std::string_view kCastHost = "https://www.gstatic.com";

TEST(ApplicationConfig, PolicyHasTheDirectivesInOrderAndItsFixedLength) {
    const std::string policy(kelvo::config::content_security_policy());
    EXPECT_EQ(policy.size(), kCasting ? 424u : 424u - 1 - kCastHost.size());
    EXPECT_EQ(policy.find(kCastHost) != std::string::npos, kCasting);
    // No double blank and no trailing separator: this keeps the exact layout parse_policy splits
    // on, so the parsed lists mirror the text.
    EXPECT_EQ(policy.find("  "), std::string::npos);
    EXPECT_NE(policy.back(), ';');
    EXPECT_NE(policy.back(), ' ');

    const std::vector<Directive> d = parse_policy(policy);
    ASSERT_EQ(d.size(), 10u);
    const char* names[] = {"default-src", "script-src",  "style-src", "font-src",   "img-src",
                           "media-src",   "connect-src", "frame-src", "object-src", "base-uri"};
    for (std::size_t i = 0; i < d.size(); ++i) EXPECT_EQ(d[i].name, names[i]);

    EXPECT_EQ(d[0].sources, Sources({"'self'"}));
    // script-src is 'self' plus https hosts, with one extra source when casting is built in.
    ASSERT_EQ(d[1].sources.size(), kCasting ? 3u : 2u);
    EXPECT_EQ(d[1].sources[0], "'self'");
    for (std::size_t i = 1; i < d[1].sources.size(); ++i) EXPECT_TRUE(is_https_host(d[1].sources[i]));
    ASSERT_EQ(d[2].sources.size(), 2u);
    EXPECT_EQ(d[2].sources[0], "'self'");
    EXPECT_TRUE(is_https_host(d[2].sources[1]));
    ASSERT_EQ(d[3].sources.size(), 3u);
    // Only the first two font sources are fixed; the third only has to be an https host.
    EXPECT_EQ(Sources(d[3].sources.begin(), d[3].sources.begin() + 2), Sources({"'self'", "data:"}));
    EXPECT_TRUE(is_https_host(d[3].sources[2]));
    EXPECT_EQ(d[4].sources, Sources({"'self'", "data:", "https:", "http:"}));
    EXPECT_EQ(d[5].sources, Sources({"'self'", "blob:", "https:", "http:", "asset:", "asset://localhost"}));
    EXPECT_EQ(d[6].sources, Sources({"'self'", "https:", "http:", "ipc:", "ipc://localhost"}));
    ASSERT_EQ(d[7].sources.size(), 1u);
    // rfind at position 0 tests for a prefix, so the single frame source must be a wildcard
    // subdomain over https.
    EXPECT_EQ(d[7].sources[0].rfind("https://*.", 0), 0u);
    EXPECT_EQ(d[8].sources, Sources({"'none'"}));
    EXPECT_EQ(d[9].sources, Sources({"'self'"}));

    // The configuration carries the same text the function returns, so the checks above cover what
    // the shell receives.
    EXPECT_EQ(kelvo::config::application_config().csp, policy);
}

TEST(ApplicationConfig, IdentityWindowAndLocalFileScope) {
    const shell::Config config = kelvo::config::application_config();
    EXPECT_EQ(config.identity.product_name, "Kelvo");
    EXPECT_EQ(config.identity.version, kelvo::config::kVersion);
    EXPECT_EQ(config.identity.identifier, "com.brunmoltexar.kelvo");

    ASSERT_EQ(config.windows.size(), 1u);
    const shell::WindowConfig& w = config.windows[0];
    EXPECT_EQ(w.label, "main");
    EXPECT_EQ(w.url, "index.html");
    EXPECT_EQ(w.title, "Kelvo");
    EXPECT_EQ(w.width, 1280);
    EXPECT_EQ(w.height, 800);
    EXPECT_EQ(w.min_width, 800);
    EXPECT_EQ(w.min_height, 600);
    EXPECT_FALSE(w.decorations);
    EXPECT_TRUE(w.resizable);
    EXPECT_EQ(w.background.r, 13);
    EXPECT_EQ(w.background.g, 15);
    EXPECT_EQ(w.background.b, 20);
    EXPECT_EQ(w.background.a, 255);
    EXPECT_EQ(w.additional_browser_args, "--disable-http-cache");

    EXPECT_TRUE(config.csp_modification);
    EXPECT_EQ(config.asset_protocol_scope,
              std::vector<std::string>({"$APPLOCALDATA/recordings/*", "$APPLOCALDATA/downloads/*"}));
}

// Decodes standard-alphabet base64 with no ignored characters into a buffer as long as the input,
// which is enough because decoding shrinks the text. Any decoding failure returns an empty string,
// so the size checks that follow fail instead of reading garbage.
std::string decode_base64(const std::string& text) {
    std::string bytes(text.size(), '\0');
    std::size_t length = 0;
    if (sodium_base642bin(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size(), text.data(), text.size(),
                          nullptr, &length, nullptr, sodium_base64_VARIANT_ORIGINAL) != 0)
        return {};
    bytes.resize(length);
    return bytes;
}

TEST(ApplicationConfig, UpdaterKeyIsAMinisignPublicKeyFile) {
    const shell::UpdaterConfig updater = kelvo::config::updater_settings();
    EXPECT_TRUE(updater.active);
    EXPECT_EQ(updater.windows_install_mode, "passive");
    ASSERT_EQ(updater.endpoints.size(), 1u);
#ifndef KELVO_TEST_BUILD
    EXPECT_EQ(updater.endpoints[0].rfind("https://", 0), 0u);
    const std::string feed = "/updates/latest.json";
    EXPECT_TRUE(updater.endpoints[0].ends_with(feed)) << updater.endpoints[0];
#endif

    // 152 characters with one padding sign hold 113 bytes: the 39-byte comment, the 16-character
    // key id, a newline, 56 base64 characters for a 42-byte key, and a final newline.
    ASSERT_EQ(updater.pubkey.size(), 152u);
    const std::string file = decode_base64(updater.pubkey);
    const std::string comment = "untrusted comment: minisign public key ";
    ASSERT_EQ(file.rfind(comment, 0), 0u) << file;
    const std::size_t newline = file.find('\n');
    ASSERT_EQ(newline, comment.size() + 16);
    ASSERT_TRUE(file.ends_with('\n'));
    const std::string key_id = file.substr(comment.size(), 16);
    // The second line is itself base64: it starts at newline + 1, and size - newline - 2 drops its
    // trailing newline.
    const std::string key = decode_base64(file.substr(newline + 1, file.size() - newline - 2));
    // 42 bytes is the two-byte algorithm tag "Ed", an 8-byte key id, and a 32-byte Ed25519 public
    // key.
    ASSERT_EQ(key.size(), 42u);
    EXPECT_EQ(key.substr(0, 2), "Ed");
    // The comment names the key id as minisign prints it: a little-endian number in hex.
    std::uint64_t id = 0;
    // Walking from byte 9 down to byte 2 makes byte 2 the least significant. For example, bytes
    // 2..9 of 01 00 00 00 00 00 00 00 print as 0000000000000001.
    for (int i = 9; i >= 2; --i) id = (id << 8) | static_cast<unsigned char>(key[i]);
    char hex[17];
    // Sixteen upper-case hex digits plus the terminating NUL fill the 17-character buffer exactly.
    std::snprintf(hex, sizeof hex, "%016llX", static_cast<unsigned long long>(id));
    EXPECT_EQ(key_id, hex);
}

TEST(ApplicationConfig, IconIsASmoothPlayMarkOnARoundedSquare) {
    const shell::Icon icon = kelvo::config::window_icon();
    ASSERT_EQ(icon.width, 32u);
    ASSERT_EQ(icon.height, 32u);
    // 32 × 32 pixels at four RGBA bytes each gives 4096.
    ASSERT_EQ(icon.rgba.size(), 4096u);
    // This returns a pointer to the pixel's red byte, and offset 3 from it is alpha. For example,
    // pixel (5,16) starts at (16*32+5)*4 = 2068.
    auto pixel = [&](int x, int y) { return &icon.rgba[static_cast<std::size_t>((y * 32 + x) * 4)]; };
    EXPECT_EQ(pixel(0, 0)[3], 0);  // rounded corner
    EXPECT_EQ(pixel(31, 31)[3], 0);
    EXPECT_EQ(pixel(16, 0)[3], 255);  // edge midpoint is inside the square
    const std::uint8_t* mark = pixel(15, 16);
    EXPECT_EQ(mark[0], 255);
    EXPECT_EQ(mark[1], 255);
    EXPECT_EQ(mark[2], 255);
    const std::uint8_t* ground = pixel(5, 16);
    EXPECT_EQ(ground[3], 255);
    EXPECT_GT(ground[0], 200);  // accent red-orange
    EXPECT_LT(ground[2], 80);
    int partial = 0;  // anti-aliased edges
    // This starts at the first alpha byte and steps one pixel at a time, counting alpha values
    // strictly between 0 and 255.
    for (std::size_t i = 3; i < icon.rgba.size(); i += 4) partial += icon.rgba[i] > 0 && icon.rgba[i] < 255;
    EXPECT_GT(partial, 0);
}

TEST(ApplicationContext, CarriesConfigurationPermissionsAssetsIconAndPackage) {
    // An empty asset table; the pointer comparison below requires the context to hold this table's
    // address.
    const shell::assets::Table table({}, {});
    const shell::Context context = kelvo::build_application_context(table);
    EXPECT_EQ(context.assets, &table);
    EXPECT_EQ(context.config.identity.identifier, "com.brunmoltexar.kelvo");
    EXPECT_EQ(context.config.updater.pubkey.size(), 152u);
    // 108 is the same allowed-command count that the permission tests derive from their own table.
    EXPECT_EQ(context.permissions.size(), 108u);
    EXPECT_EQ(context.icon.rgba.size(), 4096u);
    EXPECT_EQ(context.package.name, "Kelvo");
    EXPECT_EQ(context.package.version, kelvo::config::kVersion);
}

}  // namespace
