// The release feed: { version, notes, pub_date, platforms: { <target>: { signature, url } } }.
#include "plugins/updater/release.hpp"

#include "core/percent_decode.hpp"
#include "shell/error.hpp"
#include "shell/http_url.hpp"
#include "shell/mask_credentials.hpp"
#include "shell/updater.hpp"

namespace shell::updater {
namespace {

// Prefix for faults in the feed's shape. A missing platform entry has its own message without it.
constexpr std::string_view kInvalidFeed = "Could not fetch a valid release JSON from the remote: ";

// A missing key and a non-string value both give nullopt, so "notes": 5 is dropped without an
// error.
std::optional<std::string> optional_text(const Json& object, const char* key) {
    const auto found = object.find(key);
    if (found == object.end() || !found->is_string()) return std::nullopt;
    return found->get<std::string>();
}

// `where` names the object in the message, such as "the feed" or "platforms.<target>".
std::string required_text(const Json& object, const char* key, std::string_view where) {
    auto text = optional_text(object, key);
    if (!text) throw Error(std::string(kInvalidFeed) + "`" + key + "` is missing from " + std::string(where));
    return *text;
}

}  // namespace

// A JSON syntax error leaves feed null and is reported as "not a JSON object". An Error from
// parse_json gets the feed prefix. Only the target's entry is read, so other platforms may be
// malformed. raw keeps the whole parsed feed.
Release parse_feed(std::string_view body, std::string_view target) {
    Json feed;
    try {
        feed = parse_json(body);
    } catch (const Json::exception&) {
        // told below, like any answer that is not an object
    } catch (const Error& error) {
        throw Error(std::string(kInvalidFeed) + "the answer is " + error.what());
    }
    if (!feed.is_object()) throw Error(std::string(kInvalidFeed) + "the answer is not a JSON object");
    Release release;
    release.version = required_text(feed, "version", "the feed");
    try {
        // The comparison's result is unused; it only checks that the text parses as a version.
        version_newer(release.version, "0.0.0");  // throws for a text that is no version
    } catch (const Error& error) {
        throw Error(std::string(kInvalidFeed) + error.what());
    }
    release.notes = optional_text(feed, "notes");
    release.pub_date = optional_text(feed, "pub_date");
    const auto platforms = feed.find("platforms");
    if (platforms == feed.end() || !platforms->is_object())
        throw Error(std::string(kInvalidFeed) + "`platforms` is missing from the feed");
    const auto entry = platforms->find(target);
    if (entry == platforms->end() || !entry->is_object())
        throw Error("the platform `" + std::string(target) + "` was not found on the response `platforms` object");
    const std::string where = "platforms." + std::string(target);
    release.url = required_text(*entry, "url", where);
    release.signature = required_text(*entry, "signature", where);
    release.raw = std::move(feed);
    return release;
}

std::string file_name_of(std::string_view url) {
    std::string_view path = url.substr(0, url.find_first_of("?#"));
    path = path.substr(path.rfind('/') + 1);
    return percent_decode(path);
}

// A URL that http::Url cannot parse counts as not HTTPS and gets the same Error, with credentials
// masked.
void require_https(std::string_view url, std::string_view what) {
    bool https = false;
    try {
        https = http::Url(url).scheme() == "https";
    } catch (const http::UrlError&) {}
    if (!https) throw Error(std::string(what) + " must be an HTTPS address: " + mask_credentials(url));
}

}  // namespace shell::updater
