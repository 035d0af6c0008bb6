/*
 * Checks the shell's access rules. glob_match compares window labels, URLs and paths, with *
 * inside one segment and ** across segments. A PermissionSet is built from entries of key, window
 * pattern and scope index (-1 for none) plus a list of scopes. It is resolved by command key,
 * window label and a flag that, when false, refuses even a matching entry. URL scopes let denied
 * values override allowed ones, path scopes resolve ".." before matching, and check_url's refusal
 * hides the password query value.
 */
#include <gtest/gtest.h>

#include <string>

#include "shell/acl.hpp"
#include "shell/error.hpp"

namespace {

using shell::acl::Entry;
using shell::acl::glob_match;
using shell::acl::PermissionSet;
using shell::acl::Scope;

// A scope value carries either a URL pattern or a path pattern, and these helpers fill only one of
// them.
shell::acl::ScopeValue url(const char* pattern) { return {.url = pattern, .path = {}}; }
shell::acl::ScopeValue path(const char* pattern) { return {.url = {}, .path = pattern}; }

TEST(AclGlob, MatchesSegmentsAndAcrossSegments) {
    struct Case {
        const char* pattern;
        const char* text;
        bool matches;
    };
    const Case cases[] = {
        {"main", "main", true},
        {"main", "mainx", false},
        {"main", "Main", false},
        {"*", "main", true},
        {"win-*", "win-2", true},
        {"win-*", "main", false},
        {"http://**", "http://example.com/a/b?c=d", true},
        {"http://**", "https://example.com/", false},
        {"https://**", "http://example.com/", false},
        {"https://**", "https://", true},
        {"/data/*", "/data/a.ts", true},
        {"/data/*", "/data/sub/a.ts", false},
        {"/data/*", "/data", false},
        {"/data/**", "/data/sub/a.ts", true},
        {"/data/*/x", "/data/sub/x", true},
        {"a*b*c", "aXbYc", true},
        {"a*b*c", "aXbY", false},
        {"**", "", true},
        {"**", "/any/path with blanks/f.srt", true},
        {"", "", true},
        {"", "a", false},
    };
    for (const Case& c : cases) EXPECT_EQ(glob_match(c.pattern, c.text), c.matches) << c.pattern << " ~ " << c.text;
}

// The text has 20000 characters and contains no "b", so the first pattern must fail. Both calls
// have to finish on text this long.
TEST(AclGlob, ManyStarsOnLongTextDoNotBacktrack) {
    const std::string text(20000, 'a');
    EXPECT_FALSE(glob_match("*a*a*a*a*a*a*a*a*b", text));
    EXPECT_TRUE(glob_match("**a**a**a**a**a**a**a**a", text));
}

// Entry indexes: -1 means no scope and 0 means the single http scope. The tray entry applies only
// to windows whose label matches "tool-*".
PermissionSet small_set() {
    Scope http{{url("http://**"), url("https://**")}, {}};
    return {
        {{"plugin:window|minimize", "main", -1}, {"plugin:http|fetch", "main", 0}, {"plugin:tray|new", "tool-*", -1}},
        {http}};
}

TEST(AclPermissionSet, ResolvesByKeyWindowAndOrigin) {
    const PermissionSet set = small_set();
    EXPECT_EQ(set.size(), 3u);

    const Entry* entry = set.resolve("plugin:window|minimize", "main", true);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->key, "plugin:window|minimize");
    EXPECT_EQ(set.scope_of(*entry), nullptr);

    // A miss returns nullptr: another window, the flag false, an unknown key, or a key with a
    // trailing space, since keys compare exactly.
    EXPECT_EQ(set.resolve("plugin:window|minimize", "other", true), nullptr);
    EXPECT_EQ(set.resolve("plugin:window|minimize", "main", false), nullptr);
    EXPECT_EQ(set.resolve("plugin:window|close", "main", true), nullptr);
    EXPECT_EQ(set.resolve("plugin:window|minimize ", "main", true), nullptr);

    EXPECT_NE(set.resolve("plugin:tray|new", "tool-1", true), nullptr);
    EXPECT_EQ(set.resolve("plugin:tray|new", "main", true), nullptr);

    const Entry* fetch = set.resolve("plugin:http|fetch", "main", true);
    ASSERT_NE(fetch, nullptr);
    // scope_of returns the address inside scopes(), not a copy.
    EXPECT_EQ(set.scope_of(*fetch), &set.scopes()[0]);
}

TEST(AclPermissionSet, RejectsDuplicateKeysAndMissingScopes) {
    // A repeated key is refused even when its window pattern differs. A scope index with no scopes
    // behind it is refused too.
    EXPECT_THROW(PermissionSet({{"plugin:a|b", "main", -1}, {"plugin:a|b", "*", -1}}, {}), std::invalid_argument);
    EXPECT_THROW(PermissionSet({{"plugin:a|b", "main", 0}}, {}), std::invalid_argument);
}

TEST(AclPermissionSet, EmptySetRefusesEverything) {
    const PermissionSet set;
    EXPECT_EQ(set.resolve("plugin:window|minimize", "main", true), nullptr);
}

TEST(AclRefusal, NamesTheKey) {
    EXPECT_EQ(shell::acl::refusal_text("plugin:dialog|save"), "Command plugin:dialog|save not allowed by ACL");
}

TEST(AclUrlScope, AllowedValuesAdmitDeniedValuesWin) {
    const Scope scope{{url("https://**")}, {url("https://blocked.example/**")}};
    EXPECT_TRUE(shell::acl::url_allowed(scope, "https://example.com/x"));
    EXPECT_TRUE(shell::acl::url_allowed(scope, "HTTPS://example.com/x"));
    EXPECT_FALSE(shell::acl::url_allowed(scope, "https://blocked.example/x"));
    EXPECT_FALSE(shell::acl::url_allowed(scope, "http://example.com/x"));
    EXPECT_FALSE(shell::acl::url_allowed(scope, ""));
    // A path-only value does not admit URLs.
    EXPECT_FALSE(shell::acl::url_allowed(Scope{{path("**")}, {}}, "https://example.com/"));
}

TEST(AclUrlScope, CheckThrowsTheScopeText) {
    const Scope scope{{url("https://**")}, {}};
    EXPECT_NO_THROW(shell::acl::check_url(&scope, "https://example.com/"));
    // A null scope refuses like a non-matching one, and both give the same text.
    for (const Scope* refusing : {&scope, static_cast<const Scope*>(nullptr)}) {
        try {
            shell::acl::check_url(refusing, "ftp://example.com/list.m3u?password=s3cret");
            ADD_FAILURE() << "expected a refusal";
        } catch (const shell::Error& error) {
            EXPECT_STREQ(error.what(),
                         "url not allowed on the configured scope: ftp://example.com/list.m3u?password=***");
        }
    }
}

// ".." is resolved before matching. "/data/other/../recordings/a.ts" lands inside the folder,
// while "recordings/../secret.txt" lands outside it. A single * still refuses the deeper
// "sub/a.ts".
TEST(AclPathScope, DotDotCannotLeaveTheScopedFolder) {
    const Scope scope{{path("/data/recordings/*")}, {}};
    EXPECT_TRUE(shell::acl::path_allowed(scope, "/data/recordings/a.ts"));
    EXPECT_TRUE(shell::acl::path_allowed(scope, "/data/other/../recordings/a.ts"));
    EXPECT_FALSE(shell::acl::path_allowed(scope, "/data/recordings/../secret.txt"));
    EXPECT_FALSE(shell::acl::path_allowed(scope, "/data/recordings/../../etc/passwd"));
    EXPECT_FALSE(shell::acl::path_allowed(scope, "/data/recordings/sub/a.ts"));
}

}  // namespace
