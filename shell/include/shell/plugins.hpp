#pragma once
// The platform plug-ins an application may register, by the name each one carries.
#include "shell/plugin.hpp"

namespace shell {

PluginPtr http_fetch_plugin_new();   // "http"
PluginPtr shell_plugin_new();        // "shell": opening addresses with the default handler
PluginPtr dialog_plugin_new();       // "dialog"
PluginPtr file_access_plugin_new();  // "fs"
PluginPtr updater_plugin_new();      // "updater"
PluginPtr process_plugin_new();      // "process"

// The commands of the shell's plug-in named `plugin` (built-in or above); empty for any other
// name. A permission set admits these, so it never lists a command no handler takes.
std::vector<std::string> plugin_commands(std::string_view plugin);

}  // namespace shell
