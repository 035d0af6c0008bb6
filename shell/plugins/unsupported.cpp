// Built-in plug-ins whose commands this platform does not serve (menus, tray icons, images,
// resources, web-view handles): each call is answered with a clear error instead.
#include <algorithm>
#include <span>

#include "plugins/builtins.hpp"

namespace shell::plugins {
namespace {

using Names = std::span<const std::string_view>;

// The plug-ins keep spans into these namespace-scope arrays, so they hold for the program's whole
// life.
constexpr std::string_view kImage[] = {"from_bytes", "from_path", "new", "rgba", "size"};
constexpr std::string_view kMenu[] = {"append",
                                      "create_default",
                                      "get",
                                      "insert",
                                      "is_checked",
                                      "is_enabled",
                                      "items",
                                      "new",
                                      "popup",
                                      "prepend",
                                      "remove",
                                      "remove_at",
                                      "set_accelerator",
                                      "set_as_app_menu",
                                      "set_as_help_menu_for_nsapp",
                                      "set_as_window_menu",
                                      "set_as_windows_menu_for_nsapp",
                                      "set_checked",
                                      "set_enabled",
                                      "set_icon",
                                      "set_text",
                                      "text"};
constexpr std::string_view kResources[] = {"close"};
constexpr std::string_view kTray[] = {"get_by_id",
                                      "new",
                                      "remove_by_id",
                                      "set_icon",
                                      "set_icon_as_template",
                                      "set_icon_with_as_template",
                                      "set_menu",
                                      "set_show_menu_on_left_click",
                                      "set_temp_dir_path",
                                      "set_title",
                                      "set_tooltip",
                                      "set_visible"};
constexpr std::string_view kWebview[] = {"get_all_webviews", "internal_toggle_devtools", "webview_position",
                                         "webview_size"};

// Claims only its listed commands. Any other name returns false and is left to the shell like an
// unknown command. A listed one is answered at once with an error reply and reported as handled,
// so nothing else tries it.
class UnsupportedPlugin final : public Plugin {
public:
    UnsupportedPlugin(std::string name, Names commands) : name_(std::move(name)), commands_(commands) {}
    std::string name() const override { return name_; }
    bool handle(const std::string& command, ipc::Call& call) override {
        if (std::ranges::find(commands_, command) == commands_.end()) return false;
        // The message names call.command, the key the page sent, rather than the bare command name
        // matched above.
        call.reply.send(ipc::Reply::error(unsupported_text(call.command)));
        return true;
    }
    // The names are copied into strings so callers such as plugin_commands can list them after the
    // plug-in is gone.
    std::vector<std::string> commands() const override { return {commands_.begin(), commands_.end()}; }

private:
    std::string name_;
    // A span does not own its names; it points into the constant arrays above.
    Names commands_;
};

}  // namespace

// For a key K the text is "Command K is not supported on this platform".
std::string unsupported_text(std::string_view key) {
    return "Command " + std::string(key) + " is not supported on this platform";
}

// Each call builds five fresh plug-ins: webview, menu, tray, image and resources. "new" appears in
// three of the lists, but each belongs to its own plug-in name, so they do not clash.
std::vector<PluginPtr> unsupported_plugins() {
    std::vector<PluginPtr> plugins;
    for (const auto& [name, commands] : {std::pair<const char*, Names>{"webview", kWebview},
                                         {"menu", kMenu},
                                         {"tray", kTray},
                                         {"image", kImage},
                                         {"resources", kResources}})
        plugins.push_back(std::make_unique<UnsupportedPlugin>(name, commands));
    return plugins;
}

}  // namespace shell::plugins
