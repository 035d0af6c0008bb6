/*
 * Wraps the core percent decoder, refusing any text that decodes to contain a NUL byte, such as
 * "a%00b".
 */
#include "webview/percent_decode.hpp"

#include "core/percent_decode.hpp"

namespace shell::webview {

std::optional<std::string> percent_decode(std::string_view text) {
    auto decoded = shell::percent_decode(text);
    if (decoded.find('\0') != std::string::npos) return std::nullopt;
    return decoded;
}

}  // namespace shell::webview
