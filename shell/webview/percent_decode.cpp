#include "webview/percent_decode.hpp"

#include <curl/curl.h>

namespace shell::webview {

std::optional<std::string> percent_decode(std::string_view text) {
    int length = 0;
    char* decoded = curl_easy_unescape(nullptr, text.data(), static_cast<int>(text.size()), &length);
    if (!decoded) return std::nullopt;
    std::string result(decoded, static_cast<std::size_t>(length));
    curl_free(decoded);
    if (result.find('\0') != std::string::npos) return std::nullopt;
    return result;
}

}  // namespace shell::webview
