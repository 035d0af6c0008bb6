// Apart from builtin_plugins(): naming every plug-in here would pull each one (the dialog's GTK,
// the fetch plug-in's libsoup server) into every program that only builds an application.
#include "shell/plugin.hpp"
#include "shell/plugins.hpp"

namespace shell {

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
