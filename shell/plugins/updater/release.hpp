#pragma once
// One release as the feed describes it for this build's target.
#include <optional>
#include <string>
#include <string_view>

#include "shell/json.hpp"

namespace shell::updater {

struct Release {
    std::string version;
    std::optional<std::string> notes;
    std::optional<std::string> pub_date;
    std::string url;        // the installer
    std::string signature;  // base64 text of the installer's minisign signature file
    Json raw;               // the whole feed
};

// Reads the release feed's JSON for `target`. Throws Error with a plain text when the feed is
// not JSON, lacks a field, or has no entry for the target.
Release parse_feed(std::string_view body, std::string_view target);

// The last segment of the URL's path, percent-decoded: the name the signature must carry.
std::string file_name_of(std::string_view url);

// Throws Error unless `url` is an https address; `what` names it in the message.
void require_https(std::string_view url, std::string_view what);

}  // namespace shell::updater
