#pragma once
// The platform plug-ins an application may register, by the name each one carries.
#include "shell/plugin.hpp"

namespace shell {

PluginPtr http_fetch_plugin_new();     // "http"
PluginPtr shell_plugin_new();          // "shell": opening addresses with the default handler
PluginPtr dialog_plugin_new();         // "dialog"
PluginPtr file_access_plugin_new();    // "fs"
PluginPtr updater_plugin_new();        // "updater"
PluginPtr process_plugin_new();        // "process"

}  // namespace shell
