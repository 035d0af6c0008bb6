/*
 * Scans an HTML page once from left to right and returns a CSP hash source for each inline style
 * and each script without a src attribute. inline_hashes jumps from one '<' to the next. Comments
 * are skipped whole, and start tags are parsed by read_start_tag. For raw-text elements,
 * find_end_tag finds the end tag, so their content is never read as markup. That content is
 * newline-normalised, hashed with libsodium's SHA-256 and base64-encoded. Input ending inside a
 * tag or comment stops the scan and keeps the hashes found so far.
 */
#include "inline_hashes.hpp"

#include <sodium.h>

#include <array>
#include <optional>

namespace tools {
namespace {

constexpr auto npos = std::string_view::npos;

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
bool is_alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; }

// word must already be lower case, because only the html side is lowered; "SCRIPT" at pos matches
// "script".
bool matches_ci(std::string_view html, std::size_t pos, std::string_view word) {
    if (html.size() - pos < word.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i)
        if (lower(html[pos + i]) != word[i]) return false;
    return true;
}

// Elements whose content the HTML parser reads as plain text up to their end tag.
bool is_raw_text(std::string_view name) {
    static constexpr std::array<std::string_view, 9> names = {"script", "style",   "title",    "textarea", "xmp",
                                                              "iframe", "noembed", "noframes", "noscript"};
    for (auto n : names)
        if (n == name) return true;
    return false;
}

// Start of the end tag "</name" (any case, followed by a blank, "/" or ">"), or npos.
std::size_t find_end_tag(std::string_view html, std::size_t from, std::string_view name) {
    // Every "</" from `from` is tried, so "</scripts>" is passed over and a later "</script>" is
    // found; a name that runs to the very end of the input also counts.
    for (auto p = html.find("</", from); p != npos; p = html.find("</", p + 2)) {
        auto after = p + 2 + name.size();
        if (!matches_ci(html, p + 2, name)) continue;
        if (after == html.size() || is_space(html[after]) || html[after] == '/' || html[after] == '>') return p;
    }
    return npos;
}

struct StartTag {
    std::string name;
    bool has_src = false;
    std::size_t end = 0;  // just past ">"
};

// Reads the start tag at html[lt] == '<'; nothing when the input ends inside the tag.
std::optional<StartTag> read_start_tag(std::string_view html, std::size_t lt) {
    StartTag tag;
    auto p = lt + 1;
    while (p < html.size() && !is_space(html[p]) && html[p] != '/' && html[p] != '>') tag.name += lower(html[p++]);
    while (p < html.size()) {
        if (is_space(html[p]) || html[p] == '/') {
            ++p;
            continue;
        }
        if (html[p] == '>') {
            tag.end = p + 1;
            return tag;
        }
        std::string attribute;
        // The do-while always takes at least one character, so a stray "=" or quote here becomes
        // part of a name instead of stalling the loop.
        do attribute += lower(html[p++]);
        while (p < html.size() && !is_space(html[p]) && html[p] != '/' && html[p] != '>' && html[p] != '=');
        if (attribute == "src") tag.has_src = true;
        while (p < html.size() && is_space(html[p])) ++p;
        // An attribute without "=" has no value, and the loop moves on to the next attribute.
        if (p >= html.size() || html[p] != '=') continue;
        ++p;
        while (p < html.size() && is_space(html[p])) ++p;
        if (p < html.size() && (html[p] == '"' || html[p] == '\'')) {
            auto close = html.find(html[p], p + 1);
            // A quoted value may hold ">" or line breaks; a quote that is never closed means the
            // tag never ends.
            if (close == npos) return std::nullopt;
            p = close + 1;
        } else {
            while (p < html.size() && !is_space(html[p]) && html[p] != '>') ++p;
        }
    }
    return std::nullopt;
}

// The browser hashes the element's text after its newline normalisation (CR LF and CR -> LF).
std::string normalize_newlines(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r') {
            out += text[i];
            continue;
        }
        out += '\n';
        // CR LF collapses to one LF and a lone CR becomes LF, so "a\r\nb\rc" becomes "a\nb\nc".
        if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    }
    return out;
}

std::string sha256_source(std::string_view text) {
    auto normalized = normalize_newlines(text);
    std::array<unsigned char, crypto_hash_sha256_BYTES> digest{};
    crypto_hash_sha256(digest.data(), reinterpret_cast<const unsigned char*>(normalized.data()), normalized.size());
    // libsodium's encoded length includes a terminating NUL, so b64.data() can be read as a C
    // string below.
    std::array<char, sodium_base64_ENCODED_LEN(crypto_hash_sha256_BYTES, sodium_base64_VARIANT_ORIGINAL)> b64{};
    sodium_bin2base64(b64.data(), b64.size(), digest.data(), digest.size(), sodium_base64_VARIANT_ORIGINAL);
    return "'sha256-" + std::string(b64.data()) + "'";
}

// Just past the comment that starts at html[pos] ("<!--"), or npos when it never ends.
std::size_t skip_comment(std::string_view html, std::size_t pos) {
    // "<!-->" and "<!--->" end at once as empty comments; any other comment runs to the first
    // "-->".
    auto body = pos + 4;
    if (html.substr(body).starts_with(">")) return body + 1;   // "<!-->"
    if (html.substr(body).starts_with("->")) return body + 2;  // "<!--->"
    auto end = html.find("-->", body);
    return end == npos ? npos : end + 3;
}

}  // namespace

std::vector<InlineHash> inline_hashes(std::string_view html) {
    std::vector<InlineHash> hashes;
    std::size_t pos = 0;
    while ((pos = html.find('<', pos)) != npos) {
        if (html.substr(pos).starts_with("<!--")) {
            pos = skip_comment(html, pos);
            if (pos == npos) break;
            continue;
        }
        // A "<" not followed by a letter, as in "</p>", "<!DOCTYPE" or "a < b", is passed over one
        // character at a time.
        if (pos + 1 >= html.size() || !is_alpha(html[pos + 1])) {
            ++pos;
            continue;
        }
        auto tag = read_start_tag(html, pos);
        if (!tag) break;
        pos = tag->end;
        if (!is_raw_text(tag->name)) continue;
        auto close = find_end_tag(html, pos, tag->name);
        // With no end tag, the content runs to the end of the input and is still hashed.
        auto text = html.substr(pos, close == npos ? npos : close - pos);
        // Other raw-text elements such as title or textarea are matched only so their content is
        // not scanned for tags; a script with src gets no hash.
        if (tag->name == "style" || (tag->name == "script" && !tag->has_src))
            hashes.push_back({tag->name == "style", sha256_source(text)});
        if (close == npos) break;
        // Resuming at "</name" makes the next pass see a "<" followed by "/" and step past it.
        pos = close;
    }
    return hashes;
}

}  // namespace tools
