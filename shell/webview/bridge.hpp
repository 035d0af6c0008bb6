#pragma once
// What a back end injects into the application's pages before their own scripts run.
#include <string>

namespace shell {
class AppHandle;
}

namespace shell::webview {

// Where the bridge reaches the host.
struct BridgeTransport {
    std::string ipc;     // base address of commands: base + percent-encoded command name
    std::string files;   // base address of local files: base + percent-encoded path
    std::string events;  // address of the notice stream, or empty when the host pushes them
    std::string frame;   // the per-launch key that marks a call from the top frame's bridge
};

// The bridge, installed with `transport`, followed by every plug-in's page script.
std::string page_prelude(const AppHandle& app, const BridgeTransport& transport);

}  // namespace shell::webview
