// Account secrets in addresses are masked in every text that carries them.
#include "shell/mask_credentials.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "shell/json.hpp"

namespace {

// Masking keeps the address and replaces secrets with ***. This covers user info and the values of
// credential-like query keys, matched case-insensitively even with a percent escape or surrounding
// plus signs. It also covers the two path segments after a stream kind such as live, movie, SERIES
// or timeshift, but only when a further segment follows. Keyless or empty-keyed parameters stay.
// Text without a scheme, or whose scheme starts with a digit, comes back unchanged.
TEST(MaskCredentials, MasksUserInfoCredentialValuesAndStreamPaths) {
    struct Case {
        const char* url;
        const char* masked;
    };
    const Case cases[] = {
        {"http://h:8080/player_api.php?username=joe&password=s3cret&action=get_live_streams",
         "http://h:8080/player_api.php?username=***&password=***&action=get_live_streams"},
        {"http://h/xmltv.php?username=a%40b&password=p%2Fw", "http://h/xmltv.php?username=***&password=***"},
        {"https://joe:s3cret@h/list.m3u?x=1", "https://***@h/list.m3u?x=1"},
        {"http://h/p?TOKEN=abc&mac=00%3A1A&Pass=x&api_key=k&q=keep",
         "http://h/p?TOKEN=***&mac=***&Pass=***&api_key=***&q=keep"},
        {"http://h/p?pass%77ord=x&+token+=y&a&=z", "http://h/p?pass%77ord=***&+token+=***&a&=z"},
        {"http://h:80/live/joe/s3cret/1001.m3u8", "http://h:80/live/***/***/1001.m3u8"},
        {"http://h/movie/joe/s3cret/5.mkv#t", "http://h/movie/***/***/5.mkv#t"},
        {"http://h/panel/SERIES/joe/s3cret/7.mp4", "http://h/panel/SERIES/***/***/7.mp4"},
        {"http://h/timeshift/joe/s3cret/60/2024-01-01:10-00/9.ts",
         "http://h/timeshift/***/***/60/2024-01-01:10-00/9.ts"},
        {"stalker://play?server=http%3A%2F%2Fh%2Fc%2F&mac=00%3A1A%3A79&cmd=ffrt%20x",
         "stalker://play?server=http%3A%2F%2Fh%2Fc%2F&mac=***&cmd=ffrt%20x"},
        {"http://h/live/index.m3u8?x=1", "http://h/live/index.m3u8?x=1"},
        {"http://h/live/a/b", "http://h/live/a/b"},  // no stream after the two names
        {"http://h?password=x", "http://h?password=***"},
        {"password=abc", "password=abc"},
        {"1http://h/?password=x", "1http://h/?password=x"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(shell::mask_credentials(c.url), c.masked) << c.url;
}

TEST(MaskCredentials, MasksEveryUrlInsideATextAndLeavesTheWords) {
    // Each address found inside free text is masked up to delimiters such as ')', ',' or a quote,
    // and the words around it stay. A bare '://' with nothing before it is left, while an address
    // following an underscore is still masked.
    EXPECT_EQ(shell::mask_credentials_in_text(
                  "error sending request for url (http://h/player_api.php?username=joe&password=s3cret&action=x): "
                  "Connection refused; then http://h/live/joe/s3cret/1.ts failed, \"ftp://u:p@h/\" too"),
              "error sending request for url (http://h/player_api.php?username=***&password=***&action=x): "
              "Connection refused; then http://h/live/***/***/1.ts failed, \"ftp://***@h/\" too");
    EXPECT_EQ(shell::mask_credentials_in_text("no address ://here, x_http://h/?token=1 and ://"),
              "no address ://here, x_http://h/?token=*** and ://");
}

TEST(MaskCredentials, AgreesWithThePageOnEveryFormASavedSourceHolds) {
    // The same table runs against the page's masking (src/lib/mask-credentials.test.ts).
    std::ifstream in(std::filesystem::path(KELVO_SOURCE_DIR) / "tests/fixtures/masking/credential-cases.json");
    const shell::Json cases = shell::Json::parse(in);
    for (const auto& c : cases["urls"]) EXPECT_EQ(shell::mask_credentials(c[0].get<std::string>()), c[1]) << c[0];
    for (const auto& c : cases["texts"]) {
        const auto secrets = c["secrets"].get<std::vector<std::string>>();
        EXPECT_EQ(shell::mask_credentials_in_text(c["text"].get<std::string>(), secrets), c["masked"]) << c["text"];
    }
}

TEST(MaskCredentials, TheSecretsOfAnAddressAreWhatItsMaskingHides) {
    // credentials_in returns the decoded secrets in the order they appear, with '+' read as a
    // space. They come from the user info, the two path names, credential query values and a
    // credential-like key in the fragment. The second and fourth calls show that a name pair is
    // found even under an unknown first segment or none. Both '&amp;' and ';' appear as separators
    // here, yet 's3;cr' is kept whole. Ordinary paths yield nothing.
    EXPECT_EQ(shell::credentials_in("http://a%40b:p%3Aw@h/live/joe/s3cret/1.ts?x=1&token=t+k#pwd=z"),
              (std::vector<std::string>{"a@b", "p:w", "joe", "s3cret", "t k", "z"}));
    EXPECT_EQ(shell::credentials_in("http://h/someuser/S3cretPass/1234"),
              (std::vector<std::string>{"someuser", "S3cretPass"}));
    EXPECT_EQ(shell::credentials_in("http://h/get.php?username=joe&amp;password=s3;cr&amp;type=m3u;token=t"),
              (std::vector<std::string>{"joe", "s3;cr", "t"}));
    EXPECT_EQ(shell::credentials_in("http://h/iptv/someuser/S3cretPass/1234"),
              (std::vector<std::string>{"someuser", "S3cretPass"}));
    EXPECT_TRUE(shell::credentials_in("http://h/index.m3u8?x=1").empty());
    EXPECT_TRUE(shell::credentials_in("http://h/movies/action/1234.mp4").empty());
}

}  // namespace
