// Bytes to UTF-8 text the way a browser decodes a response body: a byte-order mark first,
// then the declared encoding; malformed input becomes U+FFFD and never fails.
#include <iconv.h>

#include <array>
#include <cerrno>
#include <cstdint>

#include "shell/http_text.hpp"

namespace shell::http {
namespace {

// The replacement character in UTF-8, written once for each malformed sequence.
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

void append_code_point(std::string& out, std::uint32_t cp) {
    // Encodes by length class: 0x20AC, which is under 0x10000, becomes the three bytes E2 82 AC.
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// One U+FFFD for each maximal subpart of an ill-formed sequence.
std::string decode_utf8(std::string_view in) {
    std::string out;
    out.reserve(in.size());
    std::size_t i = 0;
    const std::size_t n = in.size();
    while (i < n) {
        const auto lead = static_cast<unsigned char>(in[i]);
        if (lead < 0x80) {
            out += static_cast<char>(lead);
            ++i;
            continue;
        }
        int need = 0;
        unsigned char lower = 0x80, upper = 0xBF;
        // C0, C1, F5 to FF and bare continuation bytes never start a sequence, and each gives one
        // replacement. The narrowed second-byte ranges reject overlong forms, surrogates and code
        // points past 0x10FFFF.
        if (lead >= 0xC2 && lead <= 0xDF) {
            need = 1;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            need = 2;
            if (lead == 0xE0) lower = 0xA0;
            if (lead == 0xED) upper = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            need = 3;
            if (lead == 0xF0) lower = 0x90;
            if (lead == 0xF4) upper = 0x8F;
        } else {
            out += kReplacement;
            ++i;
            continue;
        }
        std::size_t j = i + 1;
        bool complete = true;
        for (int k = 0; k < need; ++k, ++j) {
            const unsigned char lo = k == 0 ? lower : 0x80, hi = k == 0 ? upper : 0xBF;
            if (j >= n || static_cast<unsigned char>(in[j]) < lo || static_cast<unsigned char>(in[j]) > hi) {
                complete = false;
                break;
            }
        }
        if (complete) {
            // Well-formed sequences are copied unchanged.
            out.append(in.substr(i, j - i));
        } else {
            // On failure, j stops at the offending byte, which the next round reads again: E2 82
            // 41 gives one replacement followed by 'A'.
            out += kReplacement;
        }
        i = j;
    }
    return out;
}

std::string decode_utf16(std::string_view in, bool big_endian) {
    std::string out;
    out.reserve(in.size());
    const auto unit = [&](std::size_t at) -> std::uint16_t {
        const auto a = static_cast<unsigned char>(in[at]), b = static_cast<unsigned char>(in[at + 1]);
        // Assembles two bytes into one unit in the byte order the caller chose.
        return big_endian ? static_cast<std::uint16_t>(a << 8 | b) : static_cast<std::uint16_t>(b << 8 | a);
    };
    std::size_t i = 0;
    while (i + 1 < in.size()) {
        const std::uint16_t u = unit(i);
        i += 2;
        // A high surrogate pairs only with a low one that follows it: D83D DE00 gives 0x10000 +
        // (0x3D << 10) + 0x200 = 0x1F600. If no low surrogate follows, the next unit is left for
        // the next round.
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < in.size()) {
            const std::uint16_t low = unit(i);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                i += 2;
                append_code_point(out, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
                continue;
            }
        }
        // Lone surrogates of either half become replacements.
        if (u >= 0xD800 && u <= 0xDFFF) {
            out += kReplacement;
        } else {
            append_code_point(out, u);
        }
    }
    if (i < in.size()) out += kReplacement;  // an odd byte at the end
    return out;
}

constexpr std::array<std::uint16_t, 32> kWindows1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

std::string decode_single_byte(std::string_view in, bool user_defined) {
    std::string out;
    // Only a reserve, since a high byte can need three output bytes.
    out.reserve(in.size() * 2);
    for (const char c : in) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            out += c;
        } else if (user_defined) {
            // x-user-defined maps byte 0x80 to U+F780 and byte 0xFF to U+F7FF.
            append_code_point(out, 0xF780 + byte - 0x80);
        } else {
            // Bytes 0x80 to 0x9F go through the table, while 0xA0 and up keep their byte value as
            // the code point.
            append_code_point(out, byte < 0xA0 ? kWindows1252High[byte - 0x80] : byte);
        }
    }
    return out;
}

std::string decode_with_iconv(std::string_view in, const char* from) {
    iconv_t cd = iconv_open("UTF-8", from);
    // An encoding that iconv cannot open is decoded as UTF-8.
    if (cd == reinterpret_cast<iconv_t>(-1)) return decode_utf8(in);
    std::string out;
    out.reserve(in.size() * 2);
    char* input = const_cast<char*>(in.data());
    std::size_t input_left = in.size();
    std::array<char, 16384> buffer;
    for (;;) {
        char* output = buffer.data();
        std::size_t output_left = buffer.size();
        // When no input is left, the null input pointer asks iconv to write out any pending shift
        // state.
        const std::size_t result = iconv(cd, input_left ? &input : nullptr, &input_left, &output, &output_left);
        // Saved before the append below, which may change errno.
        const int error = errno;
        out.append(buffer.data(), buffer.size() - output_left);
        if (result != static_cast<std::size_t>(-1)) {
            if (input_left == 0) break;
            continue;
        }
        // E2BIG only means the output buffer filled; it has just been emptied into out, so
        // conversion carries on.
        if (error == E2BIG) continue;
        out += kReplacement;
        // After its replacement, EILSEQ skips one byte and conversion goes on; any other error
        // stops after its replacement.
        if (error == EILSEQ && input_left > 0) {
            ++input;
            --input_left;
            continue;
        }
        break;  // a sequence cut off at the end
    }
    iconv_close(cd);
    return out;
}

// Maps an encoding name to the iconv name to use: GBK and gb18030 both go to GB18030, and Big5
// goes to BIG5-HKSCS.
const char* iconv_name(std::string_view encoding) {
    if (encoding == "ISO-8859-8-I") return "ISO-8859-8";
    if (encoding == "macintosh") return "MACINTOSH";
    if (encoding == "x-mac-cyrillic") return "MAC-CYRILLIC";
    if (encoding == "windows-874") return "WINDOWS-874";
    if (encoding == "windows-1250") return "WINDOWS-1250";
    if (encoding == "windows-1251") return "WINDOWS-1251";
    if (encoding == "windows-1253") return "WINDOWS-1253";
    if (encoding == "windows-1254") return "WINDOWS-1254";
    if (encoding == "windows-1255") return "WINDOWS-1255";
    if (encoding == "windows-1256") return "WINDOWS-1256";
    if (encoding == "windows-1257") return "WINDOWS-1257";
    if (encoding == "windows-1258") return "WINDOWS-1258";
    if (encoding == "GBK" || encoding == "gb18030") return "GB18030";
    if (encoding == "Big5") return "BIG5-HKSCS";
    if (encoding == "Shift_JIS") return "WINDOWS-31J";
    if (encoding == "EUC-KR") return "CP949";
    return nullptr;  // the canonical name is iconv's name too
}

}  // namespace

std::string decode_text(std::string_view body, std::optional<std::string_view> encoding) {
    // A byte-order mark overrides the declared encoding and is not kept in the text.
    if (body.starts_with("\xEF\xBB\xBF")) return decode_utf8(body.substr(3));
    if (body.starts_with("\xFF\xFE")) return decode_utf16(body.substr(2), false);
    if (body.starts_with("\xFE\xFF")) return decode_utf16(body.substr(2), true);
    // No encoding means UTF-8.
    const std::string_view name = encoding.value_or("UTF-8");
    if (name == "UTF-8") return decode_utf8(body);
    if (name == "UTF-16LE") return decode_utf16(body, false);
    if (name == "UTF-16BE") return decode_utf16(body, true);
    if (name == "windows-1252") return decode_single_byte(body, false);
    if (name == "x-user-defined") return decode_single_byte(body, true);
    // The replacement encoding gives one replacement character for any non-empty body and empty
    // text for an empty body.
    if (name == "replacement") return body.empty() ? std::string() : std::string(kReplacement);
    const char* iconv_from = iconv_name(name);
    // The temporary from std::string(name) lives until the end of this full expression, which
    // covers the call.
    return decode_with_iconv(body, iconv_from ? iconv_from : std::string(name).c_str());
}

// A missing or unparsable Content-Type, or one without a charset, uses the label utf-8. A label
// that encoding_for_label does not know leaves decode_text at its UTF-8 default, after any
// byte-order mark.
std::string decode_body_text(std::optional<std::string_view> content_type, std::string_view body) {
    std::optional<std::string> charset;
    if (content_type) charset = charset_of_content_type(*content_type);
    const auto encoding = encoding_for_label(charset.value_or("utf-8"));
    return decode_text(body, encoding ? std::optional<std::string_view>(*encoding) : std::nullopt);
}

}  // namespace shell::http
