#include "source_file.hpp"

#include <fstream>
#include <vector>

namespace kelvo::bench {

// Each 1 MiB block starts zeroed, and every 64th byte is set to the block index plus its position
// divided by 64, truncated to a char: in block 3, byte 128 holds 5. The other bytes stay zero.
void make_source(const std::filesystem::path& path, std::uint64_t mib) {
    std::vector<char> block(kMiB);
    std::ofstream out(path, std::ios::binary);
    for (std::uint64_t i = 0; i < mib; ++i) {
        for (std::size_t j = 0; j < block.size(); j += 64) block[j] = static_cast<char>(i + j / 64);
        out.write(block.data(), static_cast<std::streamsize>(block.size()));
    }
}

}  // namespace kelvo::bench
