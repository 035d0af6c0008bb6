/*
 * Maps permission keys to entries and answers which entry, if any, a command gets in a given
 * window. The constructor throws for an entry whose scope index is past the end and for a
 * duplicate key, so each key maps to one entry. A negative scope index means the entry has no
 * scope.
 */
#include <stdexcept>

#include "shell/acl.hpp"

namespace shell::acl {

PermissionSet::PermissionSet(std::vector<Entry> entries, std::vector<Scope> scopes)
    : entries_(std::move(entries)), scopes_(std::move(scopes)) {
    index_.reserve(entries_.size());
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const Entry& entry = entries_[i];
        if (entry.scope >= static_cast<int>(scopes_.size()))
            throw std::invalid_argument("permission entry " + entry.key + " names a missing scope");
        if (!index_.emplace(entry.key, i).second)
            throw std::invalid_argument("duplicate permission entry " + entry.key);
    }
}

const Entry* PermissionSet::resolve(std::string_view key, std::string_view window, bool own_origin) const {
    // A call not from the app's own origin gets no entry, whatever its key.
    if (!own_origin) return nullptr;
    auto found = index_.find(std::string(key));
    if (found == index_.end()) return nullptr;
    const Entry& entry = entries_[found->second];
    // The key alone finds the entry, but its window pattern must then match, or the call is
    // refused as if the key were unknown.
    return glob_match(entry.window_pattern, window) ? &entry : nullptr;
}

const Scope* PermissionSet::scope_of(const Entry& entry) const {
    return entry.scope < 0 ? nullptr : &scopes_[static_cast<std::size_t>(entry.scope)];
}

std::string refusal_text(std::string_view key) { return "Command " + std::string(key) + " not allowed by ACL"; }

}  // namespace shell::acl
