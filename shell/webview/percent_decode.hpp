#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace shell::webview {

// Decodes %XX escapes; nothing for text that decodes to a NUL byte (never a valid name or path).
std::optional<std::string> percent_decode(std::string_view text);

}  // namespace shell::webview
