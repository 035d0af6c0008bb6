// The release feed: { version, notes, pub_date, platforms: { <target>: { signature, url } } }.
#include "plugins/updater/release.hpp"

#include "shell/error.hpp"
#include "shell/http_url.hpp"
#include "shell/updater.hpp"

namespace shell::updater {
namespace {

constexpr std::string_view kInvalidFeed = "Could not fetch a valid release JSON from the remote: ";

std::optional<std::string> optional_text(const Json& object, const char* key) {
    const auto found = object.find(key);
    if (found == object.end() || !found->is_string()) return std::nullopt;
    return found->get<std::string>();
}

std::string required_text(const Json& object, const char* key, std::string_view where) {
    auto text = optional_text(object, key);
    if (!text) throw Error(std::string(kInvalidFeed) + "`" + key + "` is missing from " + std::string(where));
    return *text;
}

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

Release parse_feed(std::string_view body, std::string_view target) {
    Json feed = Json::parse(body, nullptr, false);
    if (feed.is_discarded() || !feed.is_object())
        throw Error(std::string(kInvalidFeed) + "the answer is not a JSON object");
    Release release;
    release.version = required_text(feed, "version", "the feed");
    try {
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
    std::string name;
    for (std::size_t i = 0; i < path.size(); ++i) {
        if (path[i] == '%' && i + 2 < path.size() && hex_value(path[i + 1]) >= 0 && hex_value(path[i + 2]) >= 0) {
            name += static_cast<char>(hex_value(path[i + 1]) * 16 + hex_value(path[i + 2]));
            i += 2;
        } else {
            name += path[i];
        }
    }
    return name;
}

void require_https(std::string_view url, std::string_view what) {
    bool https = false;
    try {
        https = http::Url(url).scheme() == "https";
    } catch (const http::UrlError&) {}
    if (!https) throw Error(std::string(what) + " must be an HTTPS address: " + std::string(url));
}

}  // namespace shell::updater
