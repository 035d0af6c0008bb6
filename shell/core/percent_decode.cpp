/*
 * Converts text to and from percent-encoding. Decoding turns each %XX with two hex digits of
 * either case into one byte and copies every other byte. Encoding escapes each byte outside ASCII
 * alphanumerics and a fixed punctuation set as %XX.
 */
#include "core/percent_decode.hpp"

#include <cctype>

namespace shell {
namespace {

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::string percent_decode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The i + 2 bound keeps both digit reads inside the view, so a trailing "%4" or a "%zz" is
        // copied as it is.
        if (text[i] == '%' && i + 2 < text.size() && hex_value(text[i + 1]) >= 0 && hex_value(text[i + 2]) >= 0) {
            // The high digit comes first: "%2f" gives 2*16+15 = 47.
            out += static_cast<char>(hex_value(text[i + 1]) * 16 + hex_value(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string percent_encode_component(std::string_view text) {
    constexpr std::string_view kUnreserved = "-_.!~*'()";
    constexpr std::string_view kHex = "0123456789ABCDEF";
    std::string out;
    for (const char c : text) {
        // The cast to unsigned char comes first because isalnum of a negative char is undefined. A
        // space, 0x20, becomes "%20".
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) != 0 || kUnreserved.find(c) != std::string_view::npos) {
            out += c;
        } else {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 15];
        }
    }
    return out;
}

}  // namespace shell
