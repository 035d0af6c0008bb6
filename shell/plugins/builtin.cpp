#include "plugins/builtins.hpp"
#include "shell/plugin.hpp"
#include "shell/plugins.hpp"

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

std::vector<std::string> plugin_commands(std::string_view plugin) {
    std::vector<PluginPtr> all = builtin_plugins();
    for (auto* make : {http_fetch_plugin_new, shell_plugin_new, dialog_plugin_new, file_access_plugin_new,
                       updater_plugin_new, process_plugin_new})
        all.push_back(make());
    for (const PluginPtr& candidate : all)
        if (candidate->name() == plugin) return candidate->commands();
    return {};
}

}  // namespace shell
