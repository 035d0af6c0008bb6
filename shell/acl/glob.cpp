// Scope globs: "*" stays inside one segment, "**" crosses "/" too. Matched by dynamic
// programming over the pattern's tokens so long texts never backtrack exponentially.
#include <algorithm>
#include <vector>

#include "shell/acl.hpp"

namespace shell::acl {

namespace {

// A run of two or more stars becomes DoubleStar, a single star becomes Star, and everything
// between stars is one Literal.
enum class TokenKind { Literal, Star, DoubleStar };

struct Token {
    TokenKind kind;
    std::string_view literal;
};

std::vector<Token> tokenize(std::string_view pattern) {
    std::vector<Token> tokens;
    std::size_t i = 0;
    while (i < pattern.size()) {
        if (pattern[i] == '*') {
            std::size_t run = pattern.find_first_not_of('*', i);
            if (run == std::string_view::npos) run = pattern.size();
            tokens.push_back({run - i >= 2 ? TokenKind::DoubleStar : TokenKind::Star, {}});
            i = run;
        } else {
            std::size_t next = pattern.find('*', i);
            if (next == std::string_view::npos) next = pattern.size();
            tokens.push_back({TokenKind::Literal, pattern.substr(i, next - i)});
            i = next;
        }
    }
    return tokens;
}

}  // namespace

bool glob_match(std::string_view pattern, std::string_view text) {
    const std::size_t n = text.size();
    // reachable[j]: the tokens so far can consume exactly text[0, j).
    std::vector<char> reachable(n + 1, 0), next(n + 1, 0);
    reachable[0] = 1;
    for (const Token& token : tokenize(pattern)) {
        std::fill(next.begin(), next.end(), 0);
        switch (token.kind) {
            case TokenKind::Literal:
                // A literal moves each reachable position forward by its length wherever the text
                // there equals it.
                for (std::size_t j = 0; j + token.literal.size() <= n; ++j)
                    if (reachable[j] && text.substr(j, token.literal.size()) == token.literal)
                        next[j + token.literal.size()] = 1;
                break;
            case TokenKind::Star:
                for (std::size_t j = 0; j <= n; ++j)
                    next[j] = reachable[j] || (j > 0 && next[j - 1] && text[j - 1] != '/');
                break;
            case TokenKind::DoubleStar:
                for (std::size_t j = 0; j <= n; ++j) next[j] = reachable[j] || (j > 0 && next[j - 1]);
                break;
        }
        // Swapping keeps both buffers allocated; next is cleared at the start of each token.
        reachable.swap(next);
    }
    // True only when the tokens together consume the whole text.
    return reachable[n] != 0;
}

}  // namespace shell::acl
