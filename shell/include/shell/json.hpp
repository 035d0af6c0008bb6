#pragma once
#include <cstddef>
#include <string_view>

#include <nlohmann/json.hpp>

namespace shell {
using Json = nlohmann::json;
// Key order matters for event payloads the page reads field by field.
using OrderedJson = nlohmann::ordered_json;

// JSON text of `value`; text that is not valid UTF-8 is repaired, never thrown on.
std::string dump_json(const Json& value);
std::string dump_json(const OrderedJson& value);

// The deepest nesting of arrays and objects taken from outside: copying and writing a value
// recurse, so deeper text would overflow the stack.
inline constexpr std::size_t kMaxJsonDepth = 512;

// Parses text from outside. Throws Json::parse_error for text that is not JSON, and
// shell::Error ("nested deeper than 512 levels") before parsing text that nests deeper.
Json parse_json(std::string_view text);
}  // namespace shell
