#pragma once
#include <string_view>

namespace shell::assets {

// Formats with a signature are recognised by `body`; everything else by the extension of
// `path`; a path without a known extension is HTML.
std::string_view content_type(std::string_view body, std::string_view path);

}  // namespace shell::assets
