#pragma once
#include <string_view>

namespace kelvo::jobs {

// The one User-Agent of every request the recorder and the download manager send.
inline constexpr std::string_view kJobUserAgent = "IPTVSmartersPro/3.1.5 (Linux; Android 12)";

}  // namespace kelvo::jobs
