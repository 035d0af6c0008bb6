#pragma once
#include <string>
#include <string_view>

namespace shell::assets {

// `bytes` as valid UTF-8: each maximal invalid subsequence becomes one U+FFFD.
std::string utf8_lossy(std::string_view bytes);

}  // namespace shell::assets
