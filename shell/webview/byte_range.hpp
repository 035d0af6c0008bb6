#pragma once
// The part of a file that a request's Range header asks for.
#include <cstdint>
#include <string_view>

namespace shell::webview {

struct RangePlan {
    enum class Kind { Whole, Partial, Unsatisfiable } kind = Kind::Whole;
    std::uint64_t offset = 0;
    std::uint64_t length = 0;
};

// One "bytes=first-last", "bytes=first-" or "bytes=-suffix" range of a file of `size` bytes
// (the unit in any case). No header, another unit, several ranges or a malformed one: the
// whole file (a server may ignore a Range header). A range that starts past the end, or ends
// beyond what 64 bits can count: unsatisfiable.
RangePlan plan_range(std::string_view header, std::uint64_t size);

}  // namespace shell::webview
