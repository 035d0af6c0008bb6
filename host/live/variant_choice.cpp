/*
 * Chooses the next variant for "Auto" from a throughput estimate and how much picture the element
 * has in hand. `ThroughputEstimate` keeps two exponential averages of bits per second, fed once
 * per transfer, and reports the lower one. `next_variant` compares the playing variant's bandwidth
 * with shares of that speed, steps down first, and steps up only when nothing is running low.
 */
#include "live/variant_choice.hpp"

#include <algorithm>

namespace kelvo::live {
namespace {

// Shares of the line's speed a variant may take: to stay, while the element has enough in hand
// or runs low, and to step up.
constexpr double kStayShare = 0.8;
constexpr double kStayShareWhenLow = 0.6;
constexpr double kStepUpShare = 0.7;
// Each new reading moves the quick average halfway toward it and the slow average 15% of the way.
constexpr double kFastWeight = 0.5;
constexpr double kSlowWeight = 0.15;

// The highest variant within `budget` bits per second and `ceiling`; the lowest allowed when
// none is.
int best_within(const std::vector<hls::Variant>& variants, double budget, std::uint64_t ceiling) {
    // `lowest` is tracked over all variants regardless of the ceiling. When nothing fits, the
    // fallback may therefore exceed the ceiling; on ties, the first listed is kept.
    int best = -1;
    int lowest = 0;
    for (int i = 0; i < static_cast<int>(variants.size()); ++i) {
        const std::uint64_t bandwidth = variants[i].bandwidth;
        if (bandwidth < variants[lowest].bandwidth) lowest = i;
        if (bandwidth > ceiling || static_cast<double>(bandwidth) > budget) continue;
        if (best < 0 || bandwidth > variants[best].bandwidth) best = i;
    }
    return best < 0 ? lowest : best;
}

}  // namespace

int next_variant(const std::vector<hls::Variant>& variants, int playing, const LineState& line, std::uint64_t ceiling) {
    // With fewer than two variants, or an out-of-range `playing`, the variant stays as it is.
    if (variants.size() < 2 || playing < 0 || playing >= static_cast<int>(variants.size())) return playing;
    const double speed = static_cast<double>(line.throughput);
    const bool low = line.buffered < line.segment;
    const std::uint64_t now = variants[playing].bandwidth;
    const double stay = speed * (low ? kStayShareWhenLow : kStayShare);
    // At 5 Mbps, `stay` is 4 Mbps, or 3 Mbps when low. A 4.5 Mbps variant then steps down to the
    // best at or under that share.
    if (static_cast<double>(now) > stay || now > ceiling) {
        const int lower = best_within(variants, stay, ceiling);
        // This branch only ever moves strictly lower. If nothing lower fits, the current variant
        // stays.
        return variants[lower].bandwidth < now ? lower : playing;
    }
    if (low) return playing;
    const int higher = best_within(variants, speed * kStepUpShare, ceiling);
    // At 5 Mbps the step-up budget is 3.5 Mbps, so from a 2 Mbps variant a 3 Mbps one is chosen.
    // Because 0.7 is below 0.8, the new choice passes the stay test at the same speed and does not
    // bounce back.
    return variants[higher].bandwidth > now ? higher : playing;
}

void ThroughputEstimate::add(std::uint64_t bytes, std::chrono::steady_clock::duration took) {
    // A 1 ms floor keeps a near-instant transfer from dividing by zero.
    const double seconds = std::max(std::chrono::duration<double>(took).count(), 1e-3);
    const double speed = static_cast<double>(bytes) * 8.0 / seconds;
    if (!measured_) {
        // The first reading seeds both averages.
        fast_ = slow_ = speed;
        measured_ = true;
        return;
    }
    fast_ += kFastWeight * (speed - fast_);
    slow_ += kSlowWeight * (speed - slow_);
}

std::optional<std::uint64_t> ThroughputEstimate::value() const {
    if (!measured_) return std::nullopt;
    // The lower average counts: with the quick one at 8 Mbps and the slow one at 4 Mbps, the value
    // is 4 Mbps.
    return static_cast<std::uint64_t>(std::min(fast_, slow_));
}

}  // namespace kelvo::live
