#pragma once
// "Auto" in the live relay: which variant of a master playlist the next segment comes from, by
// the speed the line showed on the segments before and by how much picture the element has in
// hand. Switching happens between segments only.
#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

#include "hls/playlist.hpp"

namespace kelvo::live {

struct LineState {
    std::uint64_t throughput = 0;          // bits per second the line carries now
    std::chrono::milliseconds buffered{};  // picture sent that the element has not played yet
    std::chrono::milliseconds segment{};   // one segment's length
};

// The variant to play next instead of `playing`: a lower one as soon as the line no longer carries
// `playing` with some margin (a wider one while the element runs low), a higher one once the line
// carries it with headroom and the element is not running low. Only variants of at most `ceiling`
// bits per second are chosen (a small picture needs no more), unless none is that small.
int next_variant(const std::vector<hls::Variant>& variants, int playing, const LineState& line,
                 std::uint64_t ceiling = UINT64_MAX);

// The line's speed as segments show it: each transfer's bytes over the time they took. Two
// averages, one quick and one slow, and the lower counts: a line that slows is believed at
// once, one that speeds up only once it has stayed fast.
class ThroughputEstimate {
public:
    void add(std::uint64_t bytes, std::chrono::steady_clock::duration took);
    std::optional<std::uint64_t> value() const;

private:
    double fast_ = 0;
    double slow_ = 0;
    bool measured_ = false;
};

}  // namespace kelvo::live
