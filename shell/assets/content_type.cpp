/*
 * Picks a MIME type for a served asset. It checks signature bytes at the body's start first, then
 * the extension of the path's last segment, and otherwise falls back to text/html. Signatures are
 * tried in table order and the first match wins, so a body's own bytes outrank a misleading
 * extension.
 */
#include "assets/content_type.hpp"

#include <array>
#include <string>

namespace shell::assets {
namespace {

// A row matches when the body begins with prefix and also holds magic at offset. An empty prefix
// or magic always holds, so a row can test either part or both.
struct Signature {
    std::string_view prefix;  // at offset 0
    std::size_t offset;
    std::string_view magic;  // at `offset`
    std::string_view type;
};

using namespace std::string_view_literals;

// Formats that carry their own signature; checked before the extension.
constexpr std::array kSignatures = {
    Signature{"\x89PNG\r\n\x1A\n"sv, 0, {}, "image/png"},
    Signature{"\xFF\xD8\xFF"sv, 0, {}, "image/jpeg"},
    Signature{"GIF87a"sv, 0, {}, "image/gif"},
    Signature{"GIF89a"sv, 0, {}, "image/gif"},
    Signature{"RIFF"sv, 8, "WEBP"sv, "image/webp"},
    Signature{{}, 4, "ftypavif"sv, "image/avif"},
    Signature{"\x00\x00\x01\x00"sv, 0, {}, "image/x-icon"},
    Signature{"wOFF"sv, 0, {}, "font/woff"},
    Signature{"wOF2"sv, 0, {}, "font/woff2"},
    Signature{"%PDF-"sv, 0, {}, "application/pdf"},
    Signature{"\x00"
              "asm"sv,
              0,
              {},
              "application/wasm"},
};

struct Extension {
    std::string_view extension;
    std::string_view type;
};

constexpr std::array kExtensions = {
    Extension{"html", "text/html"},        Extension{"htm", "text/html"},
    Extension{"js", "text/javascript"},    Extension{"mjs", "text/javascript"},
    Extension{"css", "text/css"},          Extension{"json", "application/json"},
    Extension{"map", "application/json"},  Extension{"webmanifest", "application/manifest+json"},
    Extension{"txt", "text/plain"},        Extension{"xml", "application/xml"},
    Extension{"svg", "image/svg+xml"},     Extension{"png", "image/png"},
    Extension{"jpg", "image/jpeg"},        Extension{"jpeg", "image/jpeg"},
    Extension{"gif", "image/gif"},         Extension{"webp", "image/webp"},
    Extension{"avif", "image/avif"},       Extension{"ico", "image/x-icon"},
    Extension{"woff", "font/woff"},        Extension{"woff2", "font/woff2"},
    Extension{"ttf", "font/ttf"},          Extension{"otf", "font/otf"},
    Extension{"wasm", "application/wasm"}, Extension{"pdf", "application/pdf"},
    Extension{"mp4", "video/mp4"},         Extension{"webm", "video/webm"},
    Extension{"mp3", "audio/mpeg"},
};

bool has_signature(std::string_view body, const Signature& signature) {
    if (!body.starts_with(signature.prefix)) return false;
    // The size check keeps substr inside the body. A body shorter than offset plus magic fails
    // here; for example, the webp row needs at least 12 bytes.
    if (body.size() < signature.offset + signature.magic.size()) return false;
    return body.substr(signature.offset, signature.magic.size()) == signature.magic;
}

// Lower-case extension of the last path segment, or empty.
std::string extension_of(std::string_view path) {
    // With no slash, rfind gives npos, and npos + 1 wraps to 0, so the whole path becomes the
    // segment.
    auto segment = path.substr(path.rfind('/') + 1);
    // The last dot wins, so "app.min.JS" gives "js". A segment ending in a dot gives an empty
    // extension, which matches no table row.
    auto dot = segment.rfind('.');
    if (dot == std::string_view::npos) return {};
    std::string extension(segment.substr(dot + 1));
    for (auto& c : extension)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return extension;
}

}  // namespace

std::string_view content_type(std::string_view body, std::string_view path) {
    for (const auto& signature : kSignatures)
        if (has_signature(body, signature)) return signature.type;
    auto extension = extension_of(path);
    for (const auto& known : kExtensions)
        if (known.extension == extension) return known.type;
    // Unknown or missing extensions fall back to text/html.
    return "text/html";
}

}  // namespace shell::assets
