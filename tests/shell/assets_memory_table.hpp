#pragma once
// Asset tables built in memory, for bodies the packer never produces (corrupt, odd keys).
#include <brotli/encode.h>

#include <map>
#include <string>
#include <vector>

#include "shell/assets.hpp"

namespace assets_test {

inline std::string brotli(std::string_view data) {
    std::string out(BrotliEncoderMaxCompressedSize(data.size()), '\0');
    auto size = out.size();
    BrotliEncoderCompress(BROTLI_DEFAULT_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, data.size(),
                          reinterpret_cast<const std::uint8_t*>(data.data()), &size,
                          reinterpret_cast<std::uint8_t*>(out.data()));
    out.resize(size);
    return out;
}

class MemoryTable {
public:
    // `bodies`: key -> stored (Brotli) body; `pages` sorted by key.
    explicit MemoryTable(std::map<std::string, std::string> bodies, std::vector<shell::assets::PageHashes> pages = {})
        : bodies_(std::move(bodies)), pages_(std::move(pages)) {
        for (const auto& [key, body] : bodies_)
            entries_.push_back({key, reinterpret_cast<const std::uint8_t*>(body.data()), body.size()});
    }
    MemoryTable(const MemoryTable&) = delete;
    MemoryTable& operator=(const MemoryTable&) = delete;

    shell::assets::Table table() const { return {entries_, pages_}; }

private:
    std::map<std::string, std::string> bodies_;
    std::vector<shell::assets::Entry> entries_;
    std::vector<shell::assets::PageHashes> pages_;
};

}  // namespace assets_test
