#pragma once
// Provider addresses carry account secrets in three places: user info, query values and the
// Xtream stream paths. Every error text and log line shows them masked, as the page does.
#include <string>
#include <string_view>

namespace shell {

// The URL with its user info, credential query values (username, password, token, mac and
// alike) and Xtream path credentials replaced by "***". A text that is no URL stays as it is.
std::string mask_credentials(std::string_view url);

// The text with every URL in it masked as mask_credentials does.
std::string mask_credentials_in_text(std::string_view text);

}  // namespace shell
