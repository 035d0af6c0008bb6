// The window's permission set: the plug-in commands the page may call, all for the window
// "main" and the application's own origin. Anything not listed is refused.
#include <array>
#include <span>

#include "host/config/application_context.hpp"

namespace kelvo::config {

namespace {

using Commands = std::span<const std::string_view>;

enum class ScopeKind { None, AnyHttpUrl, AnyPath };

struct PluginCommands {
    std::string_view plugin;
    Commands commands;
    ScopeKind scope;
};

constexpr std::string_view kApp[] = {
    "bundle_type", "identifier", "name", "register_listener", "remove_listener",
    "shell_version", "supports_multiple_windows", "version"};
constexpr std::string_view kDialog[] = {"open"};
constexpr std::string_view kEvent[] = {"emit", "emit_to", "listen", "unlisten"};
constexpr std::string_view kFs[] = {"read_text_file"};
constexpr std::string_view kHttp[] = {
    "fetch", "fetch_cancel", "fetch_cancel_body", "fetch_read_body", "fetch_send"};
constexpr std::string_view kImage[] = {"from_bytes", "from_path", "new", "rgba", "size"};
constexpr std::string_view kMenu[] = {
    "append", "create_default", "get", "insert", "is_checked", "is_enabled", "items", "new",
    "popup", "prepend", "remove", "remove_at", "set_accelerator", "set_as_app_menu",
    "set_as_help_menu_for_nsapp", "set_as_window_menu", "set_as_windows_menu_for_nsapp",
    "set_checked", "set_enabled", "set_icon", "set_text", "text"};
constexpr std::string_view kPath[] = {
    "basename", "dirname", "extname", "is_absolute", "join", "normalize", "resolve",
    "resolve_directory"};
constexpr std::string_view kProcess[] = {"restart"};
constexpr std::string_view kResources[] = {"close"};
constexpr std::string_view kShell[] = {"open"};
constexpr std::string_view kTray[] = {
    "get_by_id", "new", "remove_by_id", "set_icon", "set_icon_as_template",
    "set_icon_with_as_template", "set_menu", "set_show_menu_on_left_click",
    "set_temp_dir_path", "set_title", "set_tooltip", "set_visible"};
constexpr std::string_view kUpdater[] = {"check", "download", "download_and_install", "install"};
constexpr std::string_view kWebview[] = {
    "get_all_webviews", "internal_toggle_devtools", "webview_position", "webview_size"};
constexpr std::string_view kWindow[] = {
    "activity_name", "available_monitors", "close", "current_monitor", "cursor_position",
    "get_all_windows", "inner_position", "inner_size", "internal_toggle_maximize",
    "is_always_on_top", "is_closable", "is_decorated", "is_enabled", "is_focused",
    "is_fullscreen", "is_maximizable", "is_maximized", "is_minimizable", "is_minimized",
    "is_resizable", "is_visible", "minimize", "monitor_from_point", "outer_position",
    "outer_size", "primary_monitor", "scale_factor", "scene_identifier", "start_dragging",
    "theme", "title", "toggle_maximize"};

constexpr std::array kAllowed{
    PluginCommands{"app", kApp, ScopeKind::None},
    PluginCommands{"dialog", kDialog, ScopeKind::None},
    PluginCommands{"event", kEvent, ScopeKind::None},
    PluginCommands{"fs", kFs, ScopeKind::AnyPath},
    PluginCommands{"http", kHttp, ScopeKind::AnyHttpUrl},
    PluginCommands{"image", kImage, ScopeKind::None},
    PluginCommands{"menu", kMenu, ScopeKind::None},
    PluginCommands{"path", kPath, ScopeKind::None},
    PluginCommands{"process", kProcess, ScopeKind::None},
    PluginCommands{"resources", kResources, ScopeKind::None},
    PluginCommands{"shell", kShell, ScopeKind::None},
    PluginCommands{"tray", kTray, ScopeKind::None},
    PluginCommands{"updater", kUpdater, ScopeKind::None},
    PluginCommands{"webview", kWebview, ScopeKind::None},
    PluginCommands{"window", kWindow, ScopeKind::None},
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
    for (const PluginCommands& group : kAllowed) {
        for (std::string_view command : group.commands) {
            shell::acl::Entry entry;
            entry.key = "plugin:" + std::string(group.plugin) + "|" + std::string(command);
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
