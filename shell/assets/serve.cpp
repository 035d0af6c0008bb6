/*
 * Answers an asset request from the table. The path is normalised, then tried as a file, as a
 * page, as a folder's index and finally as the root index. HTML answers also get their policy
 * header.
 */
#include <array>
#include <string>

#include "assets/content_type.hpp"
#include "assets/csp.hpp"
#include "assets/utf8_lossy.hpp"
#include "core/percent_decode.hpp"
#include "shell/assets.hpp"

namespace shell::assets {
namespace {

// The request path as the table's keys are written, without the leading "/".
std::string asset_path(std::string_view request_path) {
    // One trailing slash is dropped before decoding, so "/docs/" becomes "docs" and "/" becomes
    // "index.html".
    if (request_path.ends_with('/')) request_path.remove_suffix(1);
    auto path = utf8_lossy(percent_decode(request_path));
    if (path.empty()) return "index.html";
    if (path.starts_with('/')) path.erase(0, 1);
    return path;
}

}  // namespace

Response serve(const Table& table, std::string_view csp, std::string_view request_path, std::string_view page_origin) {
    auto path = asset_path(request_path);
    Response response;
    response.headers["Access-Control-Allow-Origin"] = std::string(page_origin);
    // For "docs" the keys tried are "/docs", "/docs.html", "/docs/index.html" and then
    // "/index.html", which answers any path that nothing else matched.
    const std::array candidates = {"/" + path, "/" + path + ".html", "/" + path + "/index.html",
                                   std::string("/index.html")};
    for (const auto& key : candidates) {
        auto body = table.get(key);
        // A key that is absent and a body that fails to decompress both fall through to the next
        // candidate.
        if (!body) continue;
        if (key.ends_with(".html")) {
            response.body = utf8_lossy(*body);
            auto policy = apply_policy(response.body, csp, table.hashes(key));
            if (!policy.empty()) response.headers["Content-Security-Policy"] = std::move(policy);
        } else {
            response.body = std::move(*body);
        }
        // The type is judged on the request path, not the key found, so "docs" served from
        // "/docs.html" has no extension and is taken as HTML.
        response.content_type = content_type(response.body, path);
        return response;
    }
    // Only a table without a usable "/index.html" gets here.
    response.status = 404;
    response.content_type = "text/plain";
    return response;
}

}  // namespace shell::assets
