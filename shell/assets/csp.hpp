#pragma once
#include <span>
#include <string>
#include <string_view>

#include "shell/assets.hpp"

namespace shell::assets {

// Replaces every nonce placeholder in `html` with a fresh random number and returns `csp`
// extended with those nonces and the page's hash sources, as the Content-Security-Policy text.
std::string apply_policy(std::string& html, std::string_view csp, std::span<const HashSource> page_hashes);

}  // namespace shell::assets
