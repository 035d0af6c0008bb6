/*
 * Decides whether a URL or file path is admitted by a scope's allow and deny lists, matched with
 * glob_match. A value passes when at least one allow entry matches and no deny entry does. Entries
 * whose pattern for that kind is empty match nothing. Before matching, URLs get their scheme
 * lowercased and paths are lexically normalized.
 */
#include <algorithm>
#include <cctype>
#include <filesystem>

#include "shell/acl.hpp"
#include "shell/error.hpp"
#include "shell/mask_credentials.hpp"

namespace shell::acl {

namespace {

template <typename Member>
bool admitted(const Scope& scope, std::string_view value, Member member) {
    // member selects the url or path pattern of each entry, so one function serves both kinds.
    auto matches = [&](const ScopeValue& entry) {
        const std::string& pattern = entry.*member;
        return !pattern.empty() && glob_match(pattern, value);
    };
    return std::any_of(scope.allow.begin(), scope.allow.end(), matches) &&
           std::none_of(scope.deny.begin(), scope.deny.end(), matches);
}

// A URL's scheme is case-insensitive; scope patterns write it in lower case.
std::string with_lowercase_scheme(std::string_view url) {
    std::string text(url);
    const std::size_t colon = text.find(':');
    if (colon == std::string::npos) return text;
    const bool is_scheme = colon > 0 && std::isalpha(static_cast<unsigned char>(text[0])) &&
                           std::all_of(text.begin(), text.begin() + colon, [](unsigned char c) {
                               return std::isalnum(c) || c == '+' || c == '-' || c == '.';
                           });
    if (is_scheme)
        std::transform(text.begin(), text.begin() + colon, text.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

}  // namespace

bool url_allowed(const Scope& scope, std::string_view url) {
    return admitted(scope, with_lowercase_scheme(url), &ScopeValue::url);
}

void check_url(const Scope* scope, std::string_view url) {
    // No scope admits nothing.
    if (scope == nullptr || !url_allowed(*scope, url))
        throw Error("url not allowed on the configured scope: " + mask_credentials(url));
}

bool path_allowed(const Scope& scope, std::string_view path) {
    // ".." segments are resolved first so that they cannot climb out of a scoped folder.
    const std::string normal = std::filesystem::path(path).lexically_normal().string();
    return admitted(scope, normal, &ScopeValue::path);
}

}  // namespace shell::acl
