/*
 * Reads a start command's {url, outputPath} record from its `args` value, either as an object
 * keyed by name or as an array in that order. Each fault throws shell::Error with a message in the
 * shell's wording, and read_start_args wraps it in the invalid-arguments frame for `args`.
 */
#include "jobs/start_args.hpp"

#include <optional>

#include "shell/error.hpp"

namespace kelvo::jobs {
namespace {

std::string text_of(const shell::Json& value) {
    if (!value.is_string())
        throw shell::Error("invalid type: " + shell::ipc::describe_json_value(value) + ", expected a string");
    return value.get<std::string>();
}

shell::Error invalid_length(std::size_t length, std::string_view expected) {
    return shell::Error("invalid length " + std::to_string(length) + ", expected " + std::string(expected));
}

StartArgs from_object(const shell::Json& object) {
    // Json objects iterate in ascending key order, so a faulty outputPath is reported first.
    std::optional<std::string> url, output_path;
    // Keys other than url and outputPath are ignored.
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (it.key() == "url") url = text_of(it.value());
        if (it.key() == "outputPath") output_path = text_of(it.value());
    }
    // url is checked before outputPath, so when both are missing the message names url.
    if (!url) throw shell::Error("missing field `url`");
    if (!output_path) throw shell::Error("missing field `outputPath`");
    return {std::move(*url), std::move(*output_path)};
}

StartArgs from_array(const shell::Json& array, std::string_view record) {
    const std::string two = "struct " + std::string(record) + " with 2 elements";
    if (array.empty()) throw invalid_length(0, two);
    StartArgs args;
    // Each element's type is checked before the length. ["x"] fails on length 1, but [5] fails on
    // the type of its first element.
    args.url = text_of(array[0]);
    if (array.size() == 1) throw invalid_length(1, two);
    args.output_path = text_of(array[1]);
    // Three or more elements are refused only after both have been read, so [url, 7, x] reports
    // the type of the second element, not the length.
    if (array.size() > 2) throw invalid_length(array.size(), "fewer elements in array");
    return args;
}

}  // namespace

StartArgs start_args_from_json(const shell::Json& value, std::string_view record) {
    if (value.is_object()) return from_object(value);
    if (value.is_array()) return from_array(value, record);
    throw shell::Error("invalid type: " + shell::ipc::describe_json_value(value) + ", expected struct " +
                       std::string(record));
}

StartArgs read_start_args(const shell::ipc::Call& call, std::string_view record) {
    const shell::Json& value = shell::ipc::arg_lookup(call, "args");
    try {
        return start_args_from_json(value, record);
    } catch (const shell::Error& error) {
        throw shell::Error(shell::ipc::invalid_args("args", call.command, error.what()));
    }
}

}  // namespace kelvo::jobs
