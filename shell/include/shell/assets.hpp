#pragma once
// The page's files compiled into the executable: a read-only table from key ("/index.html")
// to a Brotli body, plus per-page hash sources of inline scripts and styles.
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace shell::assets {

// Fixed tokens in HTML pages that serving replaces with a fresh nonce per occurrence.
inline constexpr std::string_view kScriptNoncePlaceholder = "__SHELL_SCRIPT_NONCE__";
inline constexpr std::string_view kStyleNoncePlaceholder = "__SHELL_STYLE_NONCE__";

struct Entry {
    std::string_view key;
    const std::uint8_t* data;  // Brotli stream
    std::size_t size;
};

enum class HashKind { Script, Style };

struct HashSource {
    HashKind kind;
    std::string_view source;  // "'sha256-…'"
};

struct PageHashes {
    std::string_view key;
    std::span<const HashSource> sources;
};

class Table {
public:
    Table(std::span<const Entry> entries, std::span<const PageHashes> pages);
    // Decompressed body, or nothing when absent or not decompressible.
    std::optional<std::string> get(std::string_view key) const;
    std::span<const HashSource> hashes(std::string_view html_key) const;
    std::size_t size() const { return entries_.size(); }
    std::span<const Entry> entries() const { return entries_; }

private:
    std::span<const Entry> entries_;     // sorted by key
    std::span<const PageHashes> pages_;  // sorted by key
};

struct Response {
    int status = 200;  // 404 only for a table without a usable "/index.html"
    std::string body;
    std::string content_type;
    std::map<std::string, std::string> headers;  // incl. Content-Security-Policy for HTML
};

// Answers one request to the application's origin (trailing-slash drop, percent-decoding,
// candidate keys, policy step with fresh nonces, content type).
Response serve(const Table& table, std::string_view csp, std::string_view request_path, std::string_view page_origin);

// The table generated from the page's build folder (linked into the program).
const Table& embedded();

}  // namespace shell::assets
