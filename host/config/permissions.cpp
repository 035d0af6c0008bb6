// The window's permission set: the plug-in commands the page may call, all for the window
// "main" and the application's own origin. Anything not listed is refused.
#include "config/application_context.hpp"
#include "shell/plugins.hpp"

namespace kelvo::config {

namespace {

enum class ScopeKind { None, AnyHttpUrl, AnyPath };

struct AllowedPlugin {
    std::string_view plugin;
    ScopeKind scope;
};

// Every command of these plug-ins, as the shell lists them.
constexpr AllowedPlugin kAllowed[] = {
    {"app", ScopeKind::None},       {"dialog", ScopeKind::None},     {"event", ScopeKind::None},
    {"fs", ScopeKind::AnyPath},     {"http", ScopeKind::AnyHttpUrl}, {"image", ScopeKind::None},
    {"menu", ScopeKind::None},      {"path", ScopeKind::None},       {"process", ScopeKind::None},
    {"resources", ScopeKind::None}, {"shell", ScopeKind::None},      {"tray", ScopeKind::None},
    {"updater", ScopeKind::None},   {"webview", ScopeKind::None},    {"window", ScopeKind::None},
};

constexpr std::string_view kWindowPattern = "main";

shell::acl::Scope scope_of_kind(ScopeKind kind) {
    if (kind == ScopeKind::AnyHttpUrl)
        return {{{.url = "http://**", .path = {}}, {.url = "https://**", .path = {}}}, {}};
    return {{{.url = {}, .path = "**"}}, {}};
}

}  // namespace

shell::acl::PermissionSet window_permissions() {
    std::vector<shell::acl::Entry> entries;
    std::vector<shell::acl::Scope> scopes;
    for (const AllowedPlugin& group : kAllowed) {
        for (const std::string& command : shell::plugin_commands(group.plugin)) {
            shell::acl::Entry entry;
            entry.key = "plugin:" + std::string(group.plugin) + "|" + command;
            entry.window_pattern = kWindowPattern;
            // Every scoped command has a scope of its own.
            if (group.scope != ScopeKind::None) {
                entry.scope = static_cast<int>(scopes.size());
                scopes.push_back(scope_of_kind(group.scope));
            }
            entries.push_back(std::move(entry));
        }
    }
    return {std::move(entries), std::move(scopes)};
}

}  // namespace kelvo::config
