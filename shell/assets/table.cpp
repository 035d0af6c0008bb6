/*
 * Looks up Brotli-compressed assets and per-page hash sources in two key-sorted spans,
 * decompressing a body afresh on every get.
 */
#include <brotli/decode.h>

#include <algorithm>
#include <memory>

#include "shell/assets.hpp"

namespace shell::assets {
namespace {

// Whole stream or nothing: a truncated or corrupt body, or one with trailing bytes, is absent.
std::optional<std::string> decompress(const std::uint8_t* data, std::size_t size) {
    // The unique_ptr's deleter destroys the decoder on every return path.
    std::unique_ptr<BrotliDecoderState, decltype(&BrotliDecoderDestroyInstance)> state(
        BrotliDecoderCreateInstance(nullptr, nullptr, nullptr), &BrotliDecoderDestroyInstance);
    if (!state) return std::nullopt;
    std::string out;
    auto available_in = size;
    auto next_in = data;
    for (;;) {
        std::size_t available_out = 0;
        // No output buffer is given, so the decoder keeps its output, and the inner loop drains it
        // with TakeOutput after each step.
        auto result =
            BrotliDecoderDecompressStream(state.get(), &available_in, &next_in, &available_out, nullptr, nullptr);
        while (BrotliDecoderHasMoreOutput(state.get())) {
            std::size_t taken = 0;
            auto chunk = BrotliDecoderTakeOutput(state.get(), &taken);
            out.append(reinterpret_cast<const char*>(chunk), taken);
        }
        if (result == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT) continue;
        if (result == BROTLI_DECODER_RESULT_SUCCESS && available_in == 0) return out;
        // All input is handed over at once, so NEEDS_MORE_INPUT means a truncated stream; it,
        // ERROR, and success with bytes left over all end as absent.
        return std::nullopt;
    }
}

template <typename Item>
const Item* find_by_key(std::span<const Item> items, std::string_view key) {
    // Binary search needs the items sorted ascending by key; with duplicate keys the first one is
    // found.
    auto it = std::lower_bound(items.begin(), items.end(), key,
                               [](const Item& item, std::string_view k) { return item.key < k; });
    return it != items.end() && it->key == key ? &*it : nullptr;
}

}  // namespace

// Only the spans are stored, so the entries and pages must outlive the table.
Table::Table(std::span<const Entry> entries, std::span<const PageHashes> pages) : entries_(entries), pages_(pages) {}

std::optional<std::string> Table::get(std::string_view key) const {
    auto entry = find_by_key(entries_, key);
    if (!entry) return std::nullopt;
    return decompress(entry->data, entry->size);
}

std::span<const HashSource> Table::hashes(std::string_view html_key) const {
    auto page = find_by_key(pages_, html_key);
    return page ? page->sources : std::span<const HashSource>{};
}

}  // namespace shell::assets
