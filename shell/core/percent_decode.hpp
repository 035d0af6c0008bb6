#pragma once
#include <string>
#include <string_view>

namespace shell {

// "%XX" becomes its byte; a "%" not followed by two hex digits stays as it is. Reads only
// inside `text`: a view need not end in a NUL byte, nor point anywhere when empty.
std::string percent_decode(std::string_view text);

// Every byte but ASCII letters, digits and -_.!~*'() as "%XX" (upper-case hex), as the page's
// encodeURIComponent writes a text into an address.
std::string percent_encode_component(std::string_view text);

}  // namespace shell
