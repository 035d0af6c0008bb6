// The charset parameter of a Content-Type value, under the strict media-type syntax.
#include <cstring>

#include "shell/http_text.hpp"

namespace shell::http {
namespace {

// The '\0' check is needed because strchr also finds the string's terminator.
bool is_token_char(char c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
    return c != '\0' && std::strchr("!#$%&'*+-.^_`|~", c) != nullptr;
}

// A cursor over the text; each read checks at_end first, so it never reads past the view.
class Parser {
public:
    explicit Parser(std::string_view text) : text_(text) {}

    bool at_end() const { return pos_ == text_.size(); }
    bool take(char c) {
        if (at_end() || text_[pos_] != c) return false;
        ++pos_;
        return true;
    }
    void skip_blanks() {
        // Skips spaces only, because tabs were rejected before parsing.
        while (take(' ')) {}
    }
    // May return an empty view, which callers treat as malformed.
    std::string_view token() {
        const auto start = pos_;
        while (!at_end() && is_token_char(text_[pos_])) ++pos_;
        return text_.substr(start, pos_ - start);
    }
    // A quoted string after its opening quote, unescaped; nothing if unterminated.
    std::optional<std::string> quoted_rest() {
        std::string value;
        while (!at_end()) {
            const char c = text_[pos_++];
            if (c == '"') return value;
            if (c == '\\') {
                if (at_end()) return std::nullopt;
                value += text_[pos_++];
            } else {
                value += c;
            }
        }
        return std::nullopt;
    }

private:
    std::string_view text_;
    std::size_t pos_ = 0;
};

// Case folding is ASCII-only.
bool equals_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

}  // namespace

// Any tab, control or non-ASCII byte rejects the whole value before parsing.
std::optional<std::string> charset_of_content_type(std::string_view content_type) {
    for (const char c : content_type) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == '\t' || byte < 0x20 || byte > 0x7E) return std::nullopt;
    }
    Parser parser(content_type);
    // The type and subtype must be joined with nothing between them, so "text /html" fails. Blanks
    // are allowed only after ';' and after a quoted value, so "text/html ;charset=x" gives
    // nothing.
    if (parser.token().empty() || !parser.take('/') || parser.token().empty()) return std::nullopt;
    std::optional<std::string> charset;
    while (!parser.at_end()) {
        if (!parser.take(';')) return std::nullopt;
        parser.skip_blanks();
        const std::string_view name = parser.token();
        if (name.empty() || !parser.take('=')) return std::nullopt;
        std::string value;
        if (parser.take('"')) {
            auto quoted = parser.quoted_rest();
            if (!quoted) return std::nullopt;
            value = std::move(*quoted);
            parser.skip_blanks();
        } else {
            value = std::string(parser.token());
            if (value.empty()) return std::nullopt;
        }
        // The first charset parameter wins, but later parameters must still parse: `text/html;
        // charset="utf-8"` gives utf-8.
        if (!charset && equals_ignoring_case(name, "charset")) charset = std::move(value);
    }
    return charset;
}

}  // namespace shell::http
