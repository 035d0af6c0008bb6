#pragma once
// How a job task ends, as its finished event reports it. Every step of a task returns its
// outcome; none is thrown.
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace kelvo::jobs {

enum class Status { Completed, Stopped, Cancelled, Error };

// The status as the finished event's "status" member spells it.
constexpr std::string_view status_text(Status status) {
    switch (status) {
        case Status::Completed: return "completed";
        case Status::Stopped: return "stopped";
        case Status::Cancelled: return "cancelled";
        case Status::Error: break;
    }
    return "error";
}

struct Outcome {
    Status status = Status::Completed;
    std::optional<std::string> error;  // the message of an Error
};

// An Error outcome whose text is the failed step's prefix followed by the cause.
inline Outcome failed(std::string_view step, std::string_view cause) {
    return {Status::Error, std::string(step) + std::string(cause)};
}

// What a step of a task says: nothing while the task goes on, else how it ends.
using Ending = std::optional<Outcome>;

// What a step of a task gives: its value, or the outcome that ends the task.
template <class T>
using Step = std::variant<T, Outcome>;

}  // namespace kelvo::jobs
