/*
 * Rewrites a page and its policy together. Nonce placeholders in the HTML become fresh random
 * numbers, and the configured policy is parsed into directives. script-src and style-src then gain
 * those nonces and the page's hash sources, and the directives are joined back into header text.
 */
#include "assets/csp.hpp"

#include <sodium.h>

#include <algorithm>
#include <cstdint>
#include <ranges>
#include <vector>

namespace shell::assets {
namespace {

struct Directive {
    std::string name;
    std::vector<std::string> sources;
};

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; }

std::vector<std::string> split_blanks(std::string_view text) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && is_blank(text[i])) ++i;
        auto start = i;
        while (i < text.size() && !is_blank(text[i])) ++i;
        if (i > start) words.emplace_back(text.substr(start, i - start));
    }
    return words;
}

// Each segment between semicolons becomes a directive whose first word is its name, and blank
// segments are dropped, so "a x;; b" gives two directives. When no ';' remains, find returns npos
// and min clamps the cut to the end.
std::vector<Directive> parse(std::string_view csp) {
    std::vector<Directive> directives;
    while (!csp.empty()) {
        auto end = std::min(csp.find(';'), csp.size());
        auto words = split_blanks(csp.substr(0, end));
        if (!words.empty()) {
            Directive directive{std::move(words.front()), {}};
            directive.sources.assign(std::make_move_iterator(words.begin() + 1), std::make_move_iterator(words.end()));
            directives.push_back(std::move(directive));
        }
        // The min stops remove_prefix from going past the end after the last segment.
        csp.remove_prefix(std::min(end + 1, csp.size()));
    }
    return directives;
}

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Directive names are case-insensitive.
bool same_name(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](char x, char y) { return lower(x) == lower(y); });
}

std::uint64_t random_nonce() {
    // sodium_init runs once, on the first call, through the static's initialisation.
    [[maybe_unused]] static const int initialised = sodium_init();
    std::uint64_t value = 0;
    randombytes_buf(&value, sizeof value);
    return value;
}

// One fresh number per occurrence, in order of appearance.
std::vector<std::uint64_t> replace_placeholders(std::string& html, std::string_view placeholder) {
    std::vector<std::uint64_t> nonces;
    // The search resumes after the inserted digits, so each placeholder gets its own nonce,
    // recorded in page order.
    for (auto pos = html.find(placeholder); pos != std::string::npos; pos = html.find(placeholder, pos)) {
        nonces.push_back(random_nonce());
        auto number = std::to_string(nonces.back());
        html.replace(pos, placeholder.size(), number);
        pos += number.size();
    }
    return nonces;
}

void extend(std::vector<Directive>& directives, std::string_view name, const std::vector<std::uint64_t>& nonces,
            std::span<const HashSource> page_hashes, HashKind kind) {
    auto hashes = page_hashes | std::views::filter([&](const HashSource& hash) { return hash.kind == kind; });
    // With neither nonces nor hashes of this kind, the policy stays as written instead of gaining
    // a directive holding only 'self'.
    if (nonces.empty() && hashes.empty()) return;
    auto it =
        std::ranges::find_if(directives, [&](const Directive& directive) { return same_name(directive.name, name); });
    // A directive the policy lacks is appended at the end: "default-src 'none'" with script nonces
    // A and B becomes "default-src 'none'; script-src 'self' 'nonce-A' 'nonce-B'".
    if (it == directives.end()) it = directives.insert(directives.end(), Directive{std::string(name), {}});
    auto& sources = it->sources;
    if (std::ranges::find(sources, "'self'") == sources.end()) sources.emplace_back("'self'");
    for (auto nonce : nonces) sources.push_back("'nonce-" + std::to_string(nonce) + "'");
    for (const auto& hash : hashes) sources.emplace_back(hash.source);
}

std::string join(const std::vector<Directive>& directives) {
    std::string text;
    for (const auto& directive : directives) {
        // No directives give an empty string, which serve takes as no header.
        if (!text.empty()) text += "; ";
        text += directive.name;
        for (const auto& source : directive.sources) text += " " + source;
    }
    return text;
}

}  // namespace

// Script placeholders are replaced before style ones, and script-src is extended before style-src,
// so directives missing from the policy are appended in that order.
std::string apply_policy(std::string& html, std::string_view csp, std::span<const HashSource> page_hashes) {
    auto directives = parse(csp);
    auto script_nonces = replace_placeholders(html, kScriptNoncePlaceholder);
    auto style_nonces = replace_placeholders(html, kStyleNoncePlaceholder);
    extend(directives, "script-src", script_nonces, page_hashes, HashKind::Script);
    extend(directives, "style-src", style_nonces, page_hashes, HashKind::Style);
    return join(directives);
}

}  // namespace shell::assets
