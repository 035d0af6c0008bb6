/*
 * Gathers the built-in plug-ins in a fixed order: app, event, path and window, followed by every
 * plug-in from unsupported_plugins(), moved in one at a time.
 */
#include "plugins/builtins.hpp"
#include "shell/plugin.hpp"

namespace shell {

std::vector<PluginPtr> builtin_plugins() {
    std::vector<PluginPtr> plugins;
    plugins.push_back(plugins::app_plugin_new());
    plugins.push_back(plugins::event_plugin_new());
    plugins.push_back(plugins::path_plugin_new());
    plugins.push_back(plugins::window_plugin_new());
    for (PluginPtr& plugin : plugins::unsupported_plugins()) plugins.push_back(std::move(plugin));
    return plugins;
}

}  // namespace shell
