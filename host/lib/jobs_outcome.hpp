#pragma once
// How a job task ends, as its finished event reports it.
#include <optional>
#include <string>
#include <string_view>

namespace kelvo::jobs {

struct Outcome {
    std::string status;
    std::optional<std::string> error;
};

// An "error" outcome whose text is the failed step's prefix followed by the cause.
inline Outcome failed(std::string_view step, std::string_view cause) {
    return {"error", std::string(step) + std::string(cause)};
}

}  // namespace kelvo::jobs
