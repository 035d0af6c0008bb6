#pragma once
// Text of an HTTP body by the charset its Content-Type declares (media types by RFC 9110,
// labels and decoding by the WHATWG Encoding Standard, decoders of glibc iconv).
#include <optional>
#include <string>
#include <string_view>

namespace shell::http {

// The charset parameter of a Content-Type value under the strict media-type syntax, or
// nothing when the value holds bytes outside tab and 0x20..0x7E, does not parse, or has none.
std::optional<std::string> charset_of_content_type(std::string_view content_type);

// The canonical name of the encoding a label stands for ("latin1" -> "windows-1252"), or
// nothing when it names none.
std::optional<std::string> encoding_for_label(std::string_view label);

// Decodes `body` to UTF-8: a byte-order mark wins, then `encoding` (a canonical name), UTF-8
// when it is absent. Malformed sequences become U+FFFD; this never fails.
std::string decode_text(std::string_view body, std::optional<std::string_view> encoding);

// The body's text as a browser would decode it for this Content-Type header (or none).
std::string decode_body_text(std::optional<std::string_view> content_type, std::string_view body);

}  // namespace shell::http
