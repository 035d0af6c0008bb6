#include "shell/plugins.hpp"

namespace shell {
namespace {

// A plug-in whose commands this build does not serve yet: every call is refused by the shell
// with "Command … not found".
class NamedPlugin final : public Plugin {
public:
    explicit NamedPlugin(std::string name) : name_(std::move(name)) {}
    std::string name() const override { return name_; }
    bool handle(const std::string&, ipc::Call&) override { return false; }

private:
    std::string name_;
};

}  // namespace

PluginPtr http_fetch_plugin_new() { return std::make_unique<NamedPlugin>("http"); }
PluginPtr shell_plugin_new() { return std::make_unique<NamedPlugin>("shell"); }
PluginPtr dialog_plugin_new() { return std::make_unique<NamedPlugin>("dialog"); }
PluginPtr file_access_plugin_new() { return std::make_unique<NamedPlugin>("fs"); }
PluginPtr updater_plugin_new() { return std::make_unique<NamedPlugin>("updater"); }
PluginPtr process_plugin_new() { return std::make_unique<NamedPlugin>("process"); }

}  // namespace shell
