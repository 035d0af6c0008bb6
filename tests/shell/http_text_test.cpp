/*
 * Checks body text decoding, charset label lookup and URL handling against tables of inputs and
 * expected results. decode_body_text turns an optional Content-Type and raw body bytes into UTF-8.
 * encoding_for_label maps a label to an encoding name or to nothing. Url parses absolute
 * addresses, normalises them and resolves references against them.
 */
#include <gtest/gtest.h>

#include "shell/http_text.hpp"
#include "shell/http_url.hpp"

using namespace shell::http;

// Each case pairs an optional Content-Type and body bytes with the expected UTF-8 text. A charset
// is not taken when the parameter has blanks around ';' or '=', a tab, or a byte above 0x7E in the
// type, so the lone byte decodes as invalid UTF-8 to one replacement. A blank after a closing
// quote is allowed, and a leading byte order mark overrides the declared charset and is dropped.
TEST(HttpBodyText, DecodesByTheDeclaredCharset) {
    struct Case {
        std::optional<std::string> content_type;
        std::string body;
        std::string text;
    };
    const std::string replacement = "\xEF\xBF\xBD";
    const Case cases[] = {
        {std::nullopt, "abc", "abc"},
        {"application/vnd.apple.mpegurl", "caf\xC3\xA9", "caf\xC3\xA9"},
        {"text/plain; charset=iso-8859-1", "\x80", "\xE2\x82\xAC"},  // windows-1252, not U+0080
        {"text/plain;charset=\"latin1\"", "\xE9", "\xC3\xA9"},
        {"text/plain; CHARSET=Windows-1251", "\xCF\xF0\xE8", "\xD0\x9F\xD1\x80\xD0\xB8"},
        {"text/plain; charset=shift_jis", "\x82\xA0", "\xE3\x81\x82"},
        {"text/plain; charset=utf-16be", std::string("\0A", 2), "A"},
        {"text/plain; charset=iso-2022-kr", "abc", replacement},  // the replacement encoding
        {"text/plain; charset=bogus", "\xE9", replacement},
        {"text/plain ;charset=iso-8859-1", "\xE9", replacement},                 // blank before ";"
        {"text/plain; charset = iso-8859-1", "\xE9", replacement},               // blanks around "="
        {"text/plain;\tcharset=iso-8859-1", "\xE9", replacement},                // a tab
        {"text/pl\xC3\xA4in; charset=iso-8859-1", "\xE9", replacement},          // a byte over 0x7E
        {"text/plain; charset=\"iso-8859-1\" ", "\xE9", "\xC3\xA9"},             // blank after a quote
        {"text/plain; charset=utf-8", "\xFF\xFE" + std::string("A\0", 2), "A"},  // the mark wins
        {"text/plain; charset=iso-8859-1", "\xEF\xBB\xBFx", "x"},
        {std::nullopt, "\xC3\x28", replacement + "("},
        {std::nullopt, "ok\xE2\x82", "ok" + replacement},  // cut-off sequence: one U+FFFD
        {std::nullopt, "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
        {std::nullopt, "", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(decode_body_text(c.content_type, c.body), c.text) << c.content_type.value_or("(none)");
}

// Labels are trimmed of whitespace and matched case-insensitively, several map to an encoding
// other than the one they spell, and an unsupported label gives nullopt.
TEST(HttpBodyText, LabelsFollowTheEncodingStandard) {
    EXPECT_EQ(encoding_for_label(" Latin1\t"), "windows-1252");
    EXPECT_EQ(encoding_for_label("utf-16"), "UTF-16LE");
    EXPECT_EQ(encoding_for_label("ascii"), "windows-1252");
    EXPECT_EQ(encoding_for_label("gb2312"), "GBK");
    EXPECT_EQ(encoding_for_label("utf-7"), std::nullopt);
}

// Scheme and host are lower-cased, and the default port 80 is left out of text() though port()
// still returns it. display() leaves out the user info.
TEST(HttpUrl, ParsesJoinsAndSerialises) {
    const Url base("HTTP://User:Pw@Example.COM:80/live/a/index.m3u8?token=1");
    EXPECT_EQ(base.text(), "http://User:Pw@example.com/live/a/index.m3u8?token=1");
    EXPECT_EQ(base.display(), "http://example.com/live/a/index.m3u8?token=1");
    EXPECT_EQ(base.user(), "User");
    EXPECT_EQ(base.port(), 80);

    // A relative reference replaces the last path segment and resolves '..'. Spaces and quotes are
    // percent-encoded and surrounding whitespace is trimmed. A reference that names its own host
    // drops the base's credentials.
    const std::pair<const char*, const char*> joins[] = {
        {"seg1.ts", "http://User:Pw@example.com/live/a/seg1.ts"},
        {"../b/seg 2.ts", "http://User:Pw@example.com/live/b/seg%202.ts"},
        {"/root.ts?x=\"y\"", "http://User:Pw@example.com/root.ts?x=%22y%22"},
        {"//cdn.example/s.ts", "http://cdn.example/s.ts"},
        {"https://cdn.example:443/s.ts", "https://cdn.example/s.ts"},
        {"  seg3.ts\t", "http://User:Pw@example.com/live/a/seg3.ts"},
    };
    for (const auto& [reference, expected] : joins) EXPECT_EQ(base.join(reference).text(), expected) << reference;

    // An unclosed IPv6 bracket, a reference without a scheme and an empty string each throw
    // UrlError.
    EXPECT_THROW(base.join("http://[::1/x"), UrlError);
    EXPECT_THROW(Url("relative/path.m3u8"), UrlError);
    EXPECT_THROW(Url(""), UrlError);
}
