#pragma once
// The shell's scripts that run inside pages, compiled in from shell/page/inject/*.js.
#include <string_view>

namespace shell::page_scripts {

// The text of `function installShellBridge(global, transport)`; each back end calls it with
// its own transport (see webview/bridge.hpp).
std::string_view bridge();
// The page script of the "window" plug-in: drag regions.
std::string_view drag_region();
// The page script of the "shell" plug-in: links with target "_blank" open outside.
std::string_view link_opener();
// The page script of the "dialog" plug-in: alert and confirm through the host.
std::string_view dialog();

}  // namespace shell::page_scripts
