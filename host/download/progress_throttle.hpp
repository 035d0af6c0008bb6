#pragma once
// Spaces a download's progress events at least 200 ms apart, so that a fast download does
// not flood the page with events.
#include <chrono>

namespace kelvo::download {

class ProgressThrottle {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds kInterval{200};

    // The interval starts now: before the first piece of the body is awaited.
    ProgressThrottle() : last_(Clock::now()) {}

    // Whether a progress event may go out now (whole milliseconds since the last one).
    bool due() const {
        return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - last_) >= kInterval;
    }
    // Restarts the interval; called after the event has been handed on.
    void emitted() { last_ = Clock::now(); }

private:
    Clock::time_point last_;
};

}  // namespace kelvo::download
