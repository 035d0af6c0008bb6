// Packs a page build folder into the embedded asset table.
//
//   asset_packer <page build folder> <output folder>
//
// Writes assets.bin (every file's Brotli body, back to back), assets_table.cpp (sorted keys,
// offsets and per-page CSP hash sources) and assets_blob.s (pulls assets.bin in with .incbin).
#include <brotli/encode.h>
#include <sodium.h>

#include <algorithm>
#include <atomic>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "inline_hashes.hpp"
#include "table_source.hpp"

namespace fs = std::filesystem;

namespace {

// One regular file of the build folder and its table key, which is the path relative to that
// folder in forward-slash form with a leading slash; dist/js/app.js gives /js/app.js.
struct SourceFile {
    fs::path path;
    std::string key;
};

// Result of packing one file: its Brotli body, plus the hashes of inline scripts and styles for
// HTML pages only.
struct Packed {
    std::string body;
    std::vector<tools::InlineHash> hashes;
};

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::string content{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // A file that cannot be opened leaves the stream failed, so it throws instead of being packed
    // as empty.
    if (!in || in.bad()) throw std::runtime_error("cannot read " + path.string());
    return content;
}

// Writes through a temporary file so that a failed run never leaves a half-written output.
void write_file(const fs::path& path, std::string_view content) {
    auto temporary = path;
    temporary += ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(content.data(), static_cast<std::streamsize>(content.size()));
        if (!out.flush()) throw std::runtime_error("cannot write " + temporary.string());
    }
    // The rename replaces any earlier output in one step; if the write throws first, only the .tmp
    // file is affected.
    fs::rename(temporary, path);
}

std::vector<SourceFile> list_files(const fs::path& dist) {
    std::vector<SourceFile> files;
    for (const auto& item : fs::recursive_directory_iterator(dist)) {
        if (!item.is_regular_file()) continue;
        files.push_back({item.path(), "/" + item.path().lexically_relative(dist).generic_string()});
    }
    // Sorted by key, as table_source requires, which also makes the output independent of
    // directory iteration order.
    std::sort(files.begin(), files.end(), [](const SourceFile& a, const SourceFile& b) { return a.key < b.key; });
    return files;
}

bool is_html(std::string_view key) { return key.ends_with(".html"); }

// Quality 11 is several seconds per MB; the big files (source maps, large bundles) get 9.
int quality_for(std::size_t size) { return size <= (1u << 20) ? BROTLI_MAX_QUALITY : 9; }

std::string compress(std::string_view data) {
    // Sized to Brotli's worst case so the one-shot encoder cannot run out of room; size goes in as
    // that capacity and comes back as the bytes written.
    std::string out(BrotliEncoderMaxCompressedSize(data.size()), '\0');
    auto size = out.size();
    if (!BrotliEncoderCompress(quality_for(data.size()), BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, data.size(),
                               reinterpret_cast<const std::uint8_t*>(data.data()), &size,
                               reinterpret_cast<std::uint8_t*>(out.data())))
        throw std::runtime_error("Brotli compression failed");
    out.resize(size);
    return out;
}

Packed pack(const SourceFile& file) {
    auto content = read_file(file.path);
    Packed packed{compress(content), {}};
    // Hashes come from the uncompressed text, since that is what the browser parses and hashes.
    if (is_html(file.key)) packed.hashes = tools::inline_hashes(content);
    return packed;
}

// Files are independent, so they are compressed on all cores.
std::vector<Packed> pack_all(const std::vector<SourceFile>& files) {
    std::vector<Packed> packed(files.size());
    std::atomic<std::size_t> next{0};
    std::exception_ptr failure;
    std::mutex failure_mutex;
    auto worker = [&] {
        // Each worker claims the next unclaimed index with an atomic increment, so every file is
        // packed by exactly one thread, and each result lands in its own slot.
        for (auto i = next++; i < files.size(); i = next++) {
            try {
                packed[i] = pack(files[i]);
            } catch (...) {
                std::lock_guard lock(failure_mutex);
                // Only the first exception is kept; workers go on through the remaining files, and
                // the error is raised once all have stopped.
                if (!failure) failure = std::current_exception();
            }
        }
    };
    // A report of 0 cores becomes 1 thread, and there is never more than one thread per file;
    // files is not empty here because run has found index.html.
    auto count = std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, files.size());
    std::vector<std::jthread> workers;
    for (std::size_t i = 0; i < count; ++i) workers.emplace_back(worker);
    // Clearing the jthreads joins them all, so packed and failure are complete before they are
    // read.
    workers.clear();
    if (failure) std::rethrow_exception(failure);
    return packed;
}

void run(const fs::path& dist, const fs::path& out_dir) {
    if (!fs::is_regular_file(dist / "index.html"))
        throw std::runtime_error("page build folder " + dist.string() + " has no index.html");
    auto files = list_files(dist);
    auto packed = pack_all(files);

    std::string blob;
    std::vector<tools::PackedAsset> assets;
    // Each offset is the blob length before its body is appended, so bodies lie back to back in
    // key order; bodies of 40 and 25 bytes get offsets 0 and 40.
    for (std::size_t i = 0; i < files.size(); ++i) {
        assets.push_back(
            {files[i].key, blob.size(), packed[i].body.size(), is_html(files[i].key), std::move(packed[i].hashes)});
        blob += packed[i].body;
    }

    fs::create_directories(out_dir);
    // Absolute, so the path written into the assembler file does not depend on the folder it is
    // assembled from.
    auto blob_path = fs::absolute(out_dir / "assets.bin");
    write_file(blob_path, blob);
    write_file(out_dir / "assets_table.cpp", tools::table_source(assets));
    write_file(out_dir / "assets_blob.s", tools::blob_assembly(blob_path));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: asset_packer <page build folder> <output folder>\n";
        // Exit code 2 means wrong usage, 1 means any failure during packing.
        return 2;
    }
    try {
        // libsodium is initialised once here, before worker threads call its SHA-256 and base64
        // functions through inline_hashes.
        if (sodium_init() < 0) throw std::runtime_error("libsodium failed to initialise");
        run(argv[1], argv[2]);
    } catch (const std::exception& e) {
        std::cerr << "asset_packer: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
