// "Auto" in the live relay: the variant the next segment comes from, by the line's speed and
// what the element has in hand.
#include <gtest/gtest.h>

#include "live/variant_choice.hpp"

using namespace kelvo::live;
using namespace std::chrono_literals;

TEST(LiveVariantChoice, StepsUpWithHeadroomAndDownBeforeTheElementRunsDry) {
    // Listed out of order, as providers do: 720p, 360p, 1080p.
    const std::vector<kelvo::hls::Variant> variants = {
        {"720", 2'500'000, 720}, {"360", 800'000, 360}, {"1080", 5'000'000, 1080}};
    struct Case {
        const char* why;
        int playing;
        std::uint64_t throughput;
        std::chrono::milliseconds buffered;
        std::uint64_t ceiling;
        int expected;
    };
    constexpr std::uint64_t kAny = UINT64_MAX;
    const Case cases[] = {
        {"a fast line goes straight to the largest", 1, 100'000'000, 4s, kAny, 2},
        {"no step up while the element runs low", 1, 100'000'000, 1s, kAny, 1},
        {"a line that carries it with headroom keeps the largest", 2, 7'000'000, 4s, kAny, 2},
        {"a line below the largest's margin steps down to what it carries", 2, 5'500'000, 4s, kAny, 0},
        {"running low asks a wider margin", 2, 7'000'000, 1s, kAny, 0},
        {"between the thresholds nothing moves", 0, 3'400'000, 4s, kAny, 0},
        {"a line too slow for the middle one takes the smallest", 0, 1'000'000, 4s, kAny, 1},
        {"slower than the smallest still plays the smallest", 1, 500'000, 0s, kAny, 1},
        {"a small picture never passes its ceiling", 1, 100'000'000, 4s, 800'000, 1},
        {"but goes below it", 0, 1'000'000, 4s, 2'500'000, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(next_variant(variants, c.playing, {c.throughput, c.buffered, 2s}, c.ceiling), c.expected) << c.why;

    // Without bandwidths there is nothing to weigh.
    EXPECT_EQ(next_variant({{"a", 0, 0}, {"b", 0, 0}}, 1, {1'000'000, 4s, 2s}), 1);
}

TEST(LiveVariantChoice, TheEstimateBelievesASlowerLineAtOnceAndAFasterOneLater) {
    ThroughputEstimate line;
    EXPECT_EQ(line.value(), std::nullopt);
    line.add(1'000'000, 1s);
    EXPECT_EQ(line.value(), 8'000'000U);
    line.add(100'000, 1s);  // the line slows to a tenth
    ASSERT_TRUE(line.value());
    EXPECT_LT(*line.value(), 5'000'000U);
    line.add(1'000'000, 1s);
    line.add(1'000'000, 1s);
    EXPECT_LT(*line.value(), 8'000'000U);  // not quite trusted yet
    EXPECT_GT(*line.value(), 6'000'000U);
}
