/*
 * Builds the script text a page runs first: the bridge function, called at once with the window
 * and the transport's addresses as JSON, then the plug-ins' page scripts.
 */
#include "webview/bridge.hpp"

#include "shell/app.hpp"
#include "shell/json.hpp"
#include "shell/page_scripts.hpp"

namespace shell::webview {

std::string page_prelude(const AppHandle& app, const BridgeTransport& transport) {
    // An empty events address is sent as JSON null.
    Json options = {{"ipc", transport.ipc},
                    {"files", transport.files},
                    {"events", transport.events.empty() ? Json(nullptr) : Json(transport.events)},
                    {"frame", transport.frame}};
    std::string prelude = "(";
    prelude += page_scripts::bridge();
    prelude += ")(window, " + dump_json(options) + ");\n";
    prelude += app.page_scripts();
    return prelude;
}

}  // namespace shell::webview
