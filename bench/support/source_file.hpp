#pragma once
// A large file of varying bytes for the transfer benchmarks.
#include <cstdint>
#include <filesystem>

namespace kelvo::bench {

inline constexpr std::uint64_t kMiB = 1024 * 1024;

void make_source(const std::filesystem::path& path, std::uint64_t mib);

}  // namespace kelvo::bench
