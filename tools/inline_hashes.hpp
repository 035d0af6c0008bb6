#pragma once
// CSP hash sources of an HTML page's inline <script> (no src) and <style> elements.
#include <string>
#include <string_view>
#include <vector>

namespace tools {

struct InlineHash {
    bool is_style;
    std::string source;  // "'sha256-<base64>'"
};

// In document order. Elements inside comments or other raw-text elements are not elements.
std::vector<InlineHash> inline_hashes(std::string_view html);

}  // namespace tools
