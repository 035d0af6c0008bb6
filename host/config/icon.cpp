// The window icon: a play mark on a rounded square in the theme's accent gradient, drawn at
// compile time with 4 × 4 supersampling so the edges are smooth at 32 × 32.
#include <array>
#include <cstdint>

#include "config/application_context.hpp"

namespace kelvo::config {

namespace {

constexpr int kSize = 32;
// With eighths of a pixel the 32-pixel icon spans 0 to 256, and kPlay points and kCornerRadius use
// that scale.
constexpr int kSub = 8;  // coordinates in eighths of a pixel
constexpr int kExtent = kSize * kSub;
constexpr int kCornerRadius = 7 * kSub;

struct Point {
    int x, y;
};
// The play triangle, nudged right of centre so it looks centred.
constexpr Point kPlayA{92, 72}, kPlayB{92, 184}, kPlayC{188, 128};

struct Colour {
    int r, g, b;
};
constexpr Colour kFrom{0xf8, 0x66, 0x3a}, kTo{0xd4, 0x11, 0x1e};

// dx and dy measure how far a point lies past the inner square into a corner zone and are zero
// along the straight edges, so only the corners are cut. At (1, 1): dx = dy = 55, and 55² + 55² =
// 6050 > 56² = 3136, so it lies outside.
constexpr bool in_rounded_square(int x, int y) {
    const int far = kExtent - kCornerRadius;
    const int dx = x < kCornerRadius ? kCornerRadius - x : (x > far ? x - far : 0);
    const int dy = y < kCornerRadius ? kCornerRadius - y : (y > far ? y - far : 0);
    return dx * dx + dy * dy <= kCornerRadius * kCornerRadius;
}

// Twice the signed area of a, b and the point, whose sign tells which side of the line a to b the
// point is on.
constexpr int edge(Point a, Point b, int x, int y) { return (b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x); }

constexpr bool in_play_mark(int x, int y) {
    const int ab = edge(kPlayA, kPlayB, x, y), bc = edge(kPlayB, kPlayC, x, y), ca = edge(kPlayC, kPlayA, x, y);
    // Inside when all three signs agree, in either direction, so the test holds whichever way the
    // triangle's vertices wind.
    return (ab >= 0 && bc >= 0 && ca >= 0) || (ab <= 0 && bc <= 0 && ca <= 0);
}

// A weighted average, rounded: mix(0, 255, 8, 16) = (2040 + 8) / 16 = 128.
constexpr int mix(int from, int to, int weight, int total) {
    return (from * (total - weight) + to * weight + total / 2) / total;
}

constexpr std::array<std::uint8_t, kSize * kSize * 4> draw() {
    std::array<std::uint8_t, kSize * kSize * 4> pixels{};
    constexpr int samples = 16;
    for (int py = 0; py < kSize; ++py) {
        for (int px = 0; px < kSize; ++px) {
            int square = 0, mark = 0;
            for (int sy = 0; sy < 4; ++sy) {
                for (int sx = 0; sx < 4; ++sx) {
                    // The four samples per axis fall at offsets 1, 3, 5 and 7 eighths, the centres
                    // of a 4 × 4 grid inside the pixel.
                    const int x = px * kSub + sx * 2 + 1, y = py * kSub + sy * 2 + 1;
                    square += in_rounded_square(x, y);
                    mark += in_play_mark(x, y);
                }
            }
            // 135° gradient: top left to bottom right.
            const int along = px + py, span = 2 * (kSize - 1);
            const Colour base{mix(kFrom.r, kTo.r, along, span), mix(kFrom.g, kTo.g, along, span),
                              mix(kFrom.b, kTo.b, along, span)};
            std::uint8_t* out = &pixels[static_cast<std::size_t>((py * kSize + px) * 4)];
            // Mark coverage blends each channel toward white, so a pixel half covered by the mark
            // gets halfway to 255.
            out[0] = static_cast<std::uint8_t>(mix(base.r, 255, mark, samples));
            out[1] = static_cast<std::uint8_t>(mix(base.g, 255, mark, samples));
            out[2] = static_cast<std::uint8_t>(mix(base.b, 255, mark, samples));
            // Alpha comes from square coverage alone, so the corner at (0, 0), with no sample
            // inside, is fully transparent.
            out[3] = static_cast<std::uint8_t>(mix(0, 255, square, samples));
        }
    }
    return pixels;
}

// Being a constexpr variable, the whole bitmap is computed at compile time.
constexpr auto kPixels = draw();

}  // namespace

// Width, height and the RGBA bytes, row by row from the top.
shell::Icon window_icon() { return {kSize, kSize, {kPixels.begin(), kPixels.end()}}; }

}  // namespace kelvo::config
