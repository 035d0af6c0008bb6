#pragma once
// The window's permission set in its resolved form: allowed plug-in command keys, each for a
// window-label pattern and the application's own origin, with an optional scope.
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace shell::acl {

// One allowed or denied value of a scope; a scope kind uses one of the members.
struct ScopeValue {
    std::string url;   // glob over a URL ("https://**")
    std::string path;  // glob over a path ("**")
};

struct Scope {
    std::vector<ScopeValue> allow;
    std::vector<ScopeValue> deny;
};

struct Entry {
    std::string key;             // "plugin:<name>|<command>"
    std::string window_pattern;  // "main"
    int scope = -1;              // index into PermissionSet::scopes, or -1
};

class PermissionSet {
public:
    PermissionSet() = default;
    PermissionSet(std::vector<Entry> entries, std::vector<Scope> scopes);

    // The entry that admits `key` for this caller, or nullptr (refused). Only the
    // application's own origin counts; every other origin is allowed nothing.
    const Entry* resolve(std::string_view key, std::string_view window, bool own_origin) const;
    const Scope* scope_of(const Entry& entry) const;
    std::size_t size() const { return entries_.size(); }
    const std::vector<Scope>& scopes() const { return scopes_; }

private:
    std::vector<Entry> entries_;
    std::vector<Scope> scopes_;
    std::unordered_map<std::string, std::size_t> index_;
};

// "Command <key> not allowed by ACL"
std::string refusal_text(std::string_view key);

// Whether `url` matches an allowed value of the scope and no denied one.
bool url_allowed(const Scope& scope, std::string_view url);
// Throws shell::Error("url not allowed on the configured scope: <url>") when refused.
void check_url(const Scope* scope, std::string_view url);
// Whether `path` matches an allowed value of the scope and no denied one.
bool path_allowed(const Scope& scope, std::string_view path);

// Glob matching as scopes use it: "*" matches within one path segment, "**" across them.
bool glob_match(std::string_view pattern, std::string_view text);

}  // namespace shell::acl
