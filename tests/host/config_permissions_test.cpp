/*
 * Checks the window permission set against a table of allowed commands written out here, plugin by
 * plugin, apart from the configuration's own table. keys_of turns a row into
 * "plugin:<plugin>|<command>" keys, and expected_keys joins all rows while checking each row's
 * stated count. gtest builds the WindowPermissions fixture anew for each test, loading the set
 * each time. The tests resolve every key for window "main" from its own origin and expect nothing
 * for another window or origin, then check that neighbouring commands are refused, that each http
 * command has its own scope admitting only http and https addresses, and that the file-read scope
 * admits any path.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "config/application_context.hpp"
#include "shell/error.hpp"

namespace {

using shell::acl::PermissionSet;

// count is written by hand and checked against the words actually in commands, so a dropped or
// extra word shows up as a mismatch.
struct PluginRow {
    std::string plugin;
    std::size_t count;
    std::string commands;
};

// The allowed commands, written out independently of the configuration's own table.
const std::vector<PluginRow> kExpected = {
    {"app", 8,
     "bundle_type identifier name register_listener remove_listener "
     "supports_multiple_windows version shell_version"},
    {"dialog", 1, "open"},
    {"event", 4, "emit emit_to listen unlisten"},
    {"fs", 1, "read_text_file"},
    {"http", 4, "fetch fetch_cancel fetch_cancel_body fetch_send"},
    {"image", 5, "from_bytes from_path new rgba size"},
    {"menu", 22,
     "append create_default get insert is_checked is_enabled items new popup "
     "prepend remove remove_at set_accelerator set_as_app_menu "
     "set_as_help_menu_for_nsapp set_as_window_menu set_as_windows_menu_for_nsapp "
     "set_checked set_enabled set_icon set_text text"},
    {"path", 8, "basename dirname extname is_absolute join normalize resolve resolve_directory"},
    {"process", 1, "restart"},
    {"resources", 1, "close"},
    {"shell", 1, "open"},
    {"tray", 12,
     "get_by_id new remove_by_id set_icon set_icon_as_template "
     "set_icon_with_as_template set_menu set_show_menu_on_left_click "
     "set_temp_dir_path set_title set_tooltip set_visible"},
    {"updater", 4, "check download download_and_install install"},
    {"webview", 4, "get_all_webviews internal_toggle_devtools webview_position webview_size"},
    {"window", 32,
     "activity_name available_monitors close current_monitor cursor_position "
     "get_all_windows inner_position inner_size internal_toggle_maximize "
     "is_always_on_top is_closable is_decorated is_enabled is_focused "
     "is_fullscreen is_maximizable is_maximized is_minimizable is_minimized "
     "is_resizable is_visible minimize monitor_from_point outer_position "
     "outer_size primary_monitor scale_factor scene_identifier start_dragging "
     "theme title toggle_maximize"},
};

// This splits commands on whitespace and prefixes each one with its plugin; for example, row "fs"
// with "read_text_file" gives "plugin:fs|read_text_file".
std::vector<std::string> keys_of(const PluginRow& row) {
    std::vector<std::string> keys;
    std::istringstream words(row.commands);
    for (std::string command; words >> command;) keys.push_back("plugin:" + row.plugin + "|" + command);
    return keys;
}

std::vector<std::string> expected_keys() {
    std::vector<std::string> all;
    for (const PluginRow& row : kExpected) {
        std::vector<std::string> keys = keys_of(row);
        // EXPECT rather than ASSERT, so a wrong count is reported under the plugin's name and its
        // keys are still added to the list.
        EXPECT_EQ(keys.size(), row.count) << row.plugin;
        all.insert(all.end(), keys.begin(), keys.end());
    }
    return all;
}

class WindowPermissions : public ::testing::Test {
protected:
    const PermissionSet set = kelvo::config::window_permissions();
};

TEST_F(WindowPermissions, AllowsExactlyTheListedCommandsForMainAndOwnOrigin) {
    const std::vector<std::string> keys = expected_keys();
    // 108 is the sum of the row counts: 8+1+4+1+4+5+22+8+1+1+1+12+4+4+32.
    ASSERT_EQ(keys.size(), 108u);
    // The deduplicated keys keep all 108, so no command is listed twice, and the set's own size is
    // held to the same number.
    EXPECT_EQ(std::set<std::string>(keys.begin(), keys.end()).size(), 108u);
    EXPECT_EQ(set.size(), 108u);
    for (const std::string& key : keys) {
        // The third argument is the own-origin flag; the two resolves below each change only the
        // origin or only the window label, and must find nothing.
        const shell::acl::Entry* entry = set.resolve(key, "main", true);
        ASSERT_NE(entry, nullptr) << key;
        // The entry is bound to exactly "main", not to a wider pattern.
        EXPECT_EQ(entry->window_pattern, "main");
        // Any other origin, for example a sign-in frame, is allowed nothing.
        EXPECT_EQ(set.resolve(key, "main", false), nullptr) << key;
        EXPECT_EQ(set.resolve(key, "settings", true), nullptr) << key;
    }
}

TEST_F(WindowPermissions, RefusesWritingSavingAndEndingTheProcess) {
    // These are close neighbours of allowed commands that would write, save, show a message, run a
    // program or end the process; each must fail to resolve and gets the refusal text built from
    // its key.
    for (const char* key : {"plugin:window|set_title", "plugin:dialog|save", "plugin:fs|write_text_file",
                            "plugin:process|exit", "plugin:shell|execute", "plugin:dialog|message"}) {
        EXPECT_EQ(set.resolve(key, "main", true), nullptr) << key;
        EXPECT_EQ(shell::acl::refusal_text(key), std::string("Command ") + key + " not allowed by ACL");
    }
}

TEST_F(WindowPermissions, EachHttpCommandHasItsOwnAnyHttpScope) {
    // The whole set has five scopes; the four http commands must account for four distinct ones,
    // which is checked at the end.
    ASSERT_EQ(set.scopes().size(), 5u);
    std::set<const shell::acl::Scope*> seen;
    // kExpected[4] is the http row, so these are its four fetch keys.
    for (const std::string& key : keys_of(kExpected[4])) {
        const shell::acl::Scope* scope = set.scope_of(*set.resolve(key, "main", true));
        ASSERT_NE(scope, nullptr) << key;
        seen.insert(scope);
        for (const char* url : {"http://127.0.0.1:8080/get.php?username=a&password=b", "https://example.com/a/b/c.m3u8",
                                "HTTP://EXAMPLE.COM/"}) {
            EXPECT_TRUE(shell::acl::url_allowed(*scope, url)) << key << " " << url;
            // check_url takes the scope by pointer and throws shell::Error on refusal, giving the
            // same verdict url_allowed gives as a bool.
            EXPECT_NO_THROW(shell::acl::check_url(scope, url));
        }
        // This covers other schemes, a file path, a data URL, a websocket address and text with no
        // scheme at all.
        for (const char* url : {"ftp://example.com/list.m3u", "file:///etc/passwd", "data:text/plain,hello",
                                "ws://example.com/", "example.com/x"}) {
            EXPECT_FALSE(shell::acl::url_allowed(*scope, url)) << key << " " << url;
            EXPECT_THROW(shell::acl::check_url(scope, url), shell::Error);
        }
    }
    // Four distinct scope pointers mean no two http commands share one scope object.
    EXPECT_EQ(seen.size(), 4u);
}

TEST_F(WindowPermissions, FileReadScopeAdmitsAnyPathAndOthersHaveNone) {
    const shell::acl::Scope* fs = set.scope_of(*set.resolve("plugin:fs|read_text_file", "main", true));
    ASSERT_NE(fs, nullptr);
    // Absolute, relative, with blanks, and with ".." segments: the file-read scope admits all of
    // them, so it puts no limit on the path.
    for (const char* path : {"/home/user/Sub Titles/film.srt", "/etc/passwd", "relative/a.vtt", "/tmp/../tmp/x.srt"})
        EXPECT_TRUE(shell::acl::path_allowed(*fs, path)) << path;

    // These are a sample of other allowed commands, none of which carries a scope.
    for (const char* key : {"plugin:dialog|open", "plugin:window|minimize", "plugin:updater|check",
                            "plugin:process|restart", "plugin:event|listen"})
        EXPECT_EQ(set.scope_of(*set.resolve(key, "main", true)), nullptr) << key;
}

}  // namespace
