#pragma once
// The generated sources of the embedded asset table: a C++ file with the key/offset arrays and
// per-page hash sources, and an assembler file that pulls the Brotli blob in with .incbin.
#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "inline_hashes.hpp"

namespace tools {

struct PackedAsset {
    std::string key;                   // "/index.html"
    std::size_t offset = 0, size = 0;  // of its Brotli body in the blob
    bool html = false;                 // key ends with ".html": gets a per-page hash entry
    std::vector<InlineHash> hashes;
};

// `assets` sorted by key.
std::string table_source(const std::vector<PackedAsset>& assets);
std::string blob_assembly(const std::filesystem::path& blob);

}  // namespace tools
