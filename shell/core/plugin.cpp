/*
 * Creates plugins that only carry page script. make_script_plugin refuses a reserved name with a
 * FatalError and otherwise wraps the name and script in a ScriptPlugin.
 */
#include "shell/plugin.hpp"
#include "shell/error.hpp"

#include <array>

namespace shell {
namespace {

class ScriptPlugin final : public Plugin {
public:
    ScriptPlugin(std::string name, std::string script) : name_(std::move(name)), script_(std::move(script)) {}
    std::string name() const override { return name_; }
    std::string page_script() const override { return script_; }
    // Declines every call, so such a plugin never answers IPC.
    bool handle(const std::string&, ipc::Call&) override { return false; }

private:
    std::string name_;
    std::string script_;
};

}  // namespace

bool is_reserved_plugin_name(std::string_view name) {
    // Matching is exact and case-sensitive against ten names, so "Core" is not reserved.
    static constexpr std::array<std::string_view, 10> reserved = {"core", "app",       "event", "image",   "menu",
                                                                  "path", "resources", "tray",  "webview", "window"};
    for (auto candidate : reserved)
        if (candidate == name) return true;
    return false;
}

PluginPtr make_script_plugin(std::string name, std::string page_script) {
    if (is_reserved_plugin_name(name)) throw FatalError("valid plugin");
    return std::make_unique<ScriptPlugin>(std::move(name), std::move(page_script));
}

}  // namespace shell
