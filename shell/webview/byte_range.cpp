#include "webview/byte_range.hpp"

#include <algorithm>
#include <charconv>
#include <optional>

namespace shell::webview {
namespace {

std::string_view trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// A run of decimal digits and nothing else; nothing when empty, not digits, or too large.
std::optional<std::uint64_t> number(std::string_view text) {
    if (text.empty()) return std::nullopt;
    std::uint64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

RangePlan whole(std::uint64_t size) { return {RangePlan::Kind::Whole, 0, size}; }

}  // namespace

RangePlan plan_range(std::string_view header, std::uint64_t size) {
    header = trim(header);
    constexpr std::string_view unit = "bytes=";
    if (!header.starts_with(unit)) return whole(size);
    auto spec = trim(header.substr(unit.size()));
    if (spec.find(',') != std::string_view::npos) return whole(size);
    auto dash = spec.find('-');
    if (dash == std::string_view::npos) return whole(size);
    auto first_text = trim(spec.substr(0, dash));
    auto last_text = trim(spec.substr(dash + 1));

    if (first_text.empty()) {
        auto suffix = number(last_text);
        if (!suffix) return whole(size);
        if (*suffix == 0 || size == 0) return {RangePlan::Kind::Unsatisfiable, 0, 0};
        auto length = std::min(*suffix, size);
        return {RangePlan::Kind::Partial, size - length, length};
    }
    auto first = number(first_text);
    if (!first) return whole(size);
    std::uint64_t last = size == 0 ? 0 : size - 1;
    if (!last_text.empty()) {
        auto asked = number(last_text);
        if (!asked || *asked < *first) return whole(size);
        last = std::min(*asked, last);
    }
    if (*first >= size) return {RangePlan::Kind::Unsatisfiable, 0, 0};
    return {RangePlan::Kind::Partial, *first, last - *first + 1};
}

}  // namespace shell::webview
