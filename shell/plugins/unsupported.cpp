// Built-in plug-ins whose commands this platform does not serve (menus, tray icons, images,
// resources, web-view handles): each call is answered with a clear error instead.
#include "plugins/builtins.hpp"

namespace shell::plugins {
namespace {

class UnsupportedPlugin final : public Plugin {
public:
    explicit UnsupportedPlugin(std::string name) : name_(std::move(name)) {}
    std::string name() const override { return name_; }
    bool handle(const std::string&, ipc::Call& call) override {
        call.reply.send(ipc::Reply::error(unsupported_text(call.command)));
        return true;
    }

private:
    std::string name_;
};

}  // namespace

std::string unsupported_text(std::string_view key) {
    return "Command " + std::string(key) + " is not supported on this platform";
}

PluginPtr unsupported_plugin_new(std::string name) { return std::make_unique<UnsupportedPlugin>(std::move(name)); }

}  // namespace shell::plugins
