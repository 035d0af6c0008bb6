// The packer's output (the fixture page build folder, packed at build time) and table lookups.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "assets_memory_table.hpp"
#include "shell/assets.hpp"

namespace {

namespace fs = std::filesystem;
using shell::assets::HashKind;
using shell::assets::HashSource;

const fs::path kPageDir = fs::path(KELVO_SOURCE_DIR) / "tests/fixtures/assets/page";

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::pair<HashKind, std::string>> hashes_of(std::string_view key) {
    std::vector<std::pair<HashKind, std::string>> out;
    for (const auto& hash : shell::assets::embedded().hashes(key))
        out.emplace_back(hash.kind, std::string(hash.source));
    return out;
}

TEST(EmbeddedAssets, HoldsEveryFileOfTheBuildFolderUnderItsKey) {
    const auto& table = shell::assets::embedded();
    std::map<std::string, std::string> on_disk;
    for (const auto& item : fs::recursive_directory_iterator(kPageDir))
        if (item.is_regular_file())
            on_disk["/" + item.path().lexically_relative(kPageDir).generic_string()] = read_file(item.path());

    ASSERT_EQ(table.size(), on_disk.size());
    EXPECT_TRUE(std::ranges::is_sorted(table.entries(), {}, &shell::assets::Entry::key));
    for (const auto& [key, content] : on_disk) {
        auto body = table.get(key);
        ASSERT_TRUE(body) << key;
        EXPECT_EQ(*body, content) << key;
    }
    EXPECT_TRUE(table.get("/fonts/inter latin.woff2"));
    EXPECT_FALSE(table.get("index.html"));
    EXPECT_FALSE(table.get("/assets"));
    EXPECT_FALSE(table.get("/INDEX.HTML"));
}

TEST(EmbeddedAssets, HashesEachPagesInlineScriptsAndStyles) {
    // Expected: `openssl dgst -sha256 -binary | base64` over each element's text.
    using Hashes = std::vector<std::pair<HashKind, std::string>>;
    // The inline bootstrap only; the tag loader and the entry module have a src.
    EXPECT_EQ(hashes_of("/index.html"),
              (Hashes{{HashKind::Script, "'sha256-9u6mEjqZR4/I34jYOgR4kcvmzSBOpSNFcnqCpMBjJjw='"}}));
    // The upper-case STYLE, hashed with its CR LF read as LF like the browser does; the
    // "script" inside <title> and the commented-out one are text, not elements.
    EXPECT_EQ(hashes_of("/terms.html"),
              (Hashes{{HashKind::Style, "'sha256-dnC3Pz723RwENr5hUgdpYQTUXIPdgw1uFGKif+2TOIg='"}}));
    EXPECT_TRUE(hashes_of("/docs/index.html").empty());
    EXPECT_TRUE(hashes_of("/assets/main-Ab12Cd34.js").empty());
    EXPECT_TRUE(hashes_of("/missing.html").empty());
}

TEST(AssetTable, BodyThatDoesNotDecompressCountsAsAbsent) {
    auto big = std::string(100000, 'x') + "end";
    auto packed = assets_test::brotli(big);
    assets_test::MemoryTable memory({
        {"/ok", packed},
        {"/empty-file", assets_test::brotli("")},
        {"/truncated", packed.substr(0, packed.size() / 2)},
        {"/trailing-bytes", packed + "junk"},
        {"/not-brotli", "<html>plain text</html>"},
        {"/zero-bytes", ""},
    });
    auto table = memory.table();
    EXPECT_EQ(table.get("/ok"), big);
    EXPECT_EQ(table.get("/empty-file"), "");
    for (auto key : {"/truncated", "/trailing-bytes", "/not-brotli", "/zero-bytes"})
        EXPECT_FALSE(table.get(key)) << key;
}

}  // namespace
