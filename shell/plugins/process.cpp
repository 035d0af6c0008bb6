// The "process" plug-in: restarts the program (after an update). Ending the process is not
// offered: the window's close does that.
#include "plugins/command.hpp"
#include "plugins/relaunch.hpp"
#include "shell/plugins.hpp"

namespace shell {
namespace {

class ProcessPlugin final : public Plugin {
public:
    std::string name() const override { return "process"; }
    bool handle(const std::string& command, ipc::Call& call) override {
        if (command != "restart") return false;
        plugins::answer_detached(call, [](ipc::Call&) -> asio::awaitable<ipc::Reply> {
            plugins::relaunch();
            co_return ipc::Reply::null();
        });
        return true;
    }
};

}  // namespace

PluginPtr process_plugin_new() { return std::make_unique<ProcessPlugin>(); }

}  // namespace shell
