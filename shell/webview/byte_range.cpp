/*
 * Turns a Range header and a file size into a plan: the whole file, an offset and length to send,
 * or unsatisfiable. The header is trimmed and its unit checked, then one first-last pair is
 * parsed, and anything it cannot read falls back to the whole file.
 */
#include "webview/byte_range.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace shell::webview {
namespace {

std::string_view trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// A position: a run of decimal digits and nothing else. One too large for 64 bits is still a
// position, past the end of any file.
struct Position {
    bool valid = false;
    bool beyond = false;
    std::uint64_t value = 0;
};

Position position(std::string_view text) {
    if (text.empty()) return {};
    std::uint64_t value = 0;
    // from_chars takes no sign or space, so any other character leaves end short and is refused;
    // an overflow still consumes every digit, so it passes that check and becomes a beyond
    // position.
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (end != text.data() + text.size()) return {};
    if (error == std::errc::result_out_of_range) return {true, true, 0};
    if (error != std::errc()) return {};
    return {true, false, value};
}

// The unit's name is matched without regard to case.
bool starts_with_unit(std::string_view header, std::string_view unit) {
    if (header.size() < unit.size()) return false;
    for (std::size_t i = 0; i < unit.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(header[i])) != unit[i]) return false;
    return true;
}

RangePlan whole(std::uint64_t size) { return {RangePlan::Kind::Whole, 0, size}; }

}  // namespace

RangePlan plan_range(std::string_view header, std::uint64_t size) {
    header = trim(header);
    constexpr std::string_view unit = "bytes=";
    if (!starts_with_unit(header, unit)) return whole(size);
    auto spec = trim(header.substr(unit.size()));
    if (spec.find(',') != std::string_view::npos) return whole(size);
    auto dash = spec.find('-');
    if (dash == std::string_view::npos) return whole(size);
    auto first_text = trim(spec.substr(0, dash));
    auto last_text = trim(spec.substr(dash + 1));
    constexpr RangePlan unsatisfiable{RangePlan::Kind::Unsatisfiable, 0, 0};

    if (first_text.empty()) {
        auto suffix = position(last_text);
        if (!suffix.valid) return whole(size);
        // "bytes=-0" asks for no bytes at all.
        if (suffix.value == 0 && !suffix.beyond) return unsatisfiable;
        if (size == 0) return unsatisfiable;
        // Size 1000: "-300" gives offset 700, length 300; "-5000" is clamped to 1000, offset 0.
        auto length = suffix.beyond ? size : std::min(suffix.value, size);
        return {RangePlan::Kind::Partial, size - length, length};
    }
    auto first = position(first_text);
    if (!first.valid) return whole(size);
    // An empty file gets 0 here, but any start is then refused below since it is not below size 0.
    std::uint64_t last = size == 0 ? 0 : size - 1;
    if (!last_text.empty()) {
        auto asked = position(last_text);
        if (!asked.valid) return whole(size);
        // An end no 64-bit offset can name is refused, not read as "to the end".
        if (asked.beyond) return unsatisfiable;
        // A reversed pair such as "500-100" counts as malformed, so the whole file is sent.
        if (first.beyond || asked.value < first.value) return whole(size);
        last = std::min(asked.value, last);
    }
    if (first.beyond || first.value >= size) return unsatisfiable;
    // Size 1000, "bytes=900-2000": last is clamped to 999, so offset 900, length 100.
    return {RangePlan::Kind::Partial, first.value, last - first.value + 1};
}

}  // namespace shell::webview
