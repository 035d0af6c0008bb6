#pragma once
#include <nlohmann/json.hpp>

namespace shell {
using Json = nlohmann::json;
// Key order matters for event payloads the page reads field by field.
using OrderedJson = nlohmann::ordered_json;

// JSON text of `value`; text that is not valid UTF-8 is repaired, never thrown on.
std::string dump_json(const Json& value);
std::string dump_json(const OrderedJson& value);
}  // namespace shell
