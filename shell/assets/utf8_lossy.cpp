/*
 * Converts bytes to valid UTF-8 by checking each sequence against its lead byte's length and
 * allowed second-byte range. Whole sequences are copied and each broken one is replaced.
 */
#include "assets/utf8_lossy.hpp"

namespace shell::assets {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

struct Lead {
    int length;  // bytes in the sequence; 0 for a byte that cannot start one
    unsigned char second_min, second_max;
};

// The narrowed second-byte ranges after E0, ED, F0 and F4 reject overlong forms, surrogates and
// values past U+10FFFF; C0, C1 and F5 to FF start nothing.
Lead classify(unsigned char byte) {
    if (byte < 0x80) return {1, 0, 0};
    if (byte >= 0xC2 && byte <= 0xDF) return {2, 0x80, 0xBF};
    if (byte == 0xE0) return {3, 0xA0, 0xBF};
    if (byte == 0xED) return {3, 0x80, 0x9F};  // no surrogates
    if (byte >= 0xE1 && byte <= 0xEF) return {3, 0x80, 0xBF};
    if (byte == 0xF0) return {4, 0x90, 0xBF};
    if (byte >= 0xF1 && byte <= 0xF3) return {4, 0x80, 0xBF};
    if (byte == 0xF4) return {4, 0x80, 0x8F};  // up to U+10FFFF
    return {0, 0, 0};
}

}  // namespace

std::string utf8_lossy(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    std::size_t i = 0;
    while (i < bytes.size()) {
        auto lead = classify(static_cast<unsigned char>(bytes[i]));
        std::size_t valid = lead.length == 0 ? 0 : 1;  // bytes of the sequence that fit so far
        while (valid > 0 && valid < static_cast<std::size_t>(lead.length) && i + valid < bytes.size()) {
            auto byte = static_cast<unsigned char>(bytes[i + valid]);
            auto min = valid == 1 ? lead.second_min : 0x80;
            auto max = valid == 1 ? lead.second_max : 0xBF;
            if (byte < min || byte > max) break;
            ++valid;
        }
        // For E2 82 41, valid stops at 2, so one U+FFFD is written and i skips both bytes, and 41
        // is copied next. A lone byte that starts nothing is replaced one at a time.
        if (valid > 0 && valid == static_cast<std::size_t>(lead.length)) {
            out.append(bytes.substr(i, valid));
        } else {
            out.append(kReplacement);
            if (valid == 0) valid = 1;
        }
        i += valid;
    }
    return out;
}

}  // namespace shell::assets
