#include "plugins/builtins.hpp"
#include "shell/plugin.hpp"

namespace shell {

std::vector<PluginPtr> builtin_plugins() {
    std::vector<PluginPtr> plugins;
    plugins.push_back(plugins::app_plugin_new());
    plugins.push_back(plugins::event_plugin_new());
    plugins.push_back(plugins::path_plugin_new());
    plugins.push_back(plugins::window_plugin_new());
    for (const char* name : {"webview", "menu", "tray", "image", "resources"})
        plugins.push_back(plugins::unsupported_plugin_new(name));
    return plugins;
}

}  // namespace shell
