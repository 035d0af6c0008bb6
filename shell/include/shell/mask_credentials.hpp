#pragma once
// Provider addresses carry account secrets in three places: user info, query values and the
// Xtream stream paths. Every error text and log line shows them masked, as the page does.
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace shell {

// The URL with its user info, credential query and fragment values (username, password, u, p,
// token, mac and alike; pairs parted by "&", ";" or "&amp;") and Xtream path credentials
// (/live/<user>/<password>/…, and [/<prefix>]/<user>/<password>/<stream id>) replaced by "***".
// A text that is no URL stays as it is.
std::string mask_credentials(std::string_view url);

// The secrets that mask_credentials masks in `url`, percent-decoded: what a job's own address
// tells of its account.
std::vector<std::string> credentials_in(std::string_view url);

// Known secrets shorter than this are masked only by their place in a URL.
inline constexpr std::size_t kShortestKnownSecret = 3;

// The text with every URL in it masked as mask_credentials does, and every occurrence of one of
// the known `secrets` (as written or percent-encoded) anywhere in it masked too.
std::string mask_credentials_in_text(std::string_view text, std::span<const std::string> secrets = {});

}  // namespace shell
