#pragma once
// The shell's own plug-ins that every application gets (see builtin_plugins()).
#include "shell/plugin.hpp"

namespace shell::plugins {

PluginPtr app_plugin_new();     // "app": the application's name, version, identifier, …
PluginPtr event_plugin_new();   // "event": listen, unlisten, emit, emit_to
PluginPtr path_plugin_new();    // "path": path arithmetic and well-known folders
PluginPtr window_plugin_new();  // "window": the page's title bar controls and window questions
// The built-in plug-ins whose every command this platform answers with unsupported_text():
// "webview", "menu", "tray", "image" and "resources".
std::vector<PluginPtr> unsupported_plugins();

// "Command <key> is not supported on this platform"
std::string unsupported_text(std::string_view key);

}  // namespace shell::plugins
