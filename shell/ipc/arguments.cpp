/*
 * Builds the error texts for a call's bad arguments and reads arguments out of a call's payload.
 * arg_lookup finds a key in a JSON object payload and throws an Error whose text comes from
 * invalid_args. arg_text adds a string type check and names a wrong value through
 * describe_json_value, which prints floating point numbers with float_text.
 */
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "shell/error.hpp"
#include "shell/ipc.hpp"

namespace shell::ipc {

std::string invalid_args(std::string_view key, std::string_view command, std::string_view cause) {
    std::string text = "invalid args `";
    text.append(key).append("` for command `").append(command).append("`: ").append(cause);
    return text;
}

namespace {

// Tries precisions 1 to 17 with %g and keeps the first text that strtod reads back as the same
// double. For example, 0.1 stops at precision 1 with "0.1", and 3.0 gives "3", which becomes "3.0"
// below. Seventeen significant digits always round-trip a double, so the buffer ends with a
// faithful text.
std::string float_text(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
    char buffer[64];
    // Shortest text that reads back as the same number, always with a decimal point.
    for (int precision = 1; precision <= 17; ++precision) {
        std::snprintf(buffer, sizeof buffer, "%.*g", precision, value);
        if (std::strtod(buffer, nullptr) == value) break;
    }
    std::string text = buffer;
    // ".0" is added only when there is neither a point nor an exponent, so a text such as "1e+20"
    // keeps its exponent form unchanged.
    if (text.find_first_of(".e") == std::string::npos) text += ".0";
    return text;
}

}  // namespace

// Used for "invalid type" messages. Scalars are named with their value; arrays and objects are
// named by kind only. Any other JSON type falls through to "unit value".
std::string describe_json_value(const Json& value) {
    switch (value.type()) {
        case Json::value_t::null: return "null";
        case Json::value_t::boolean: return std::string("boolean `") + (value.get<bool>() ? "true" : "false") + "`";
        case Json::value_t::number_integer: return "integer `" + std::to_string(value.get<std::int64_t>()) + "`";
        case Json::value_t::number_unsigned: return "integer `" + std::to_string(value.get<std::uint64_t>()) + "`";
        case Json::value_t::number_float: return "floating point `" + float_text(value.get<double>()) + "`";
        // The string is quoted and escaped by text_to_json, so quotes or control characters in it
        // cannot break the message.
        case Json::value_t::string: return "string " + text_to_json(value.get_ref<const std::string&>());
        case Json::value_t::array: return "sequence";
        case Json::value_t::object: return "map";
        default: return "unit value";
    }
}

// Returns a reference into the call's payload, which is valid only as long as the call. A bytes
// payload gets its own message. A JSON payload that is not an object is reported as missing the
// key, the same as an object without it.
const Json& arg_lookup(const Call& call, std::string_view key) {
    if (std::holds_alternative<Bytes>(call.payload)) {
        std::string cause = "command " + call.command + " expected a value for key ";
        cause.append(key).append(" but the IPC call used a bytes payload");
        throw Error(invalid_args(key, call.command, cause));
    }
    const Json& object = std::get<Json>(call.payload);
    if (object.is_object()) {
        auto found = object.find(key);
        if (found != object.end()) return *found;
    }
    std::string cause = "command " + call.command + " missing required key ";
    cause.append(key);
    throw Error(invalid_args(key, call.command, cause));
}

std::string arg_text(const Call& call, std::string_view key) {
    const Json& value = arg_lookup(call, key);
    // Only a JSON string passes. Anything else is refused with its description, for example
    // "invalid type: integer `5`, expected a string".
    if (!value.is_string())
        throw Error(
            invalid_args(key, call.command, "invalid type: " + describe_json_value(value) + ", expected a string"));
    return value.get<std::string>();
}

}  // namespace shell::ipc
