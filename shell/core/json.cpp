/*
 * Wraps JSON parsing and dumping. parse_json rejects text nested deeper than kMaxJsonDepth before
 * the parser sees it, and dump_json writes compact text.
 */
#include "shell/json.hpp"

#include "shell/error.hpp"

namespace shell {
namespace {

// Counts brackets outside strings; the parser itself judges everything else.
bool nests_deeper_than(std::string_view text, std::size_t limit) {
    std::size_t depth = 0;
    bool in_string = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (in_string) {
            // A backslash skips the escaped character, so an escaped quote does not end the
            // string.
            if (c == '\\')
                ++i;
            else if (c == '"')
                in_string = false;
        } else if (c == '"') {
            in_string = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit) return true;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return false;
}

}  // namespace

// Output is compact, keeps non-ASCII as is, and replaces invalid UTF-8 with U+FFFD instead of
// throwing.
std::string dump_json(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

std::string dump_json(const OrderedJson& value) {
    return value.dump(-1, ' ', false, OrderedJson::error_handler_t::replace);
}

Json parse_json(std::string_view text) {
    if (nests_deeper_than(text, kMaxJsonDepth))
        throw Error("nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
    return Json::parse(text);
}

}  // namespace shell
