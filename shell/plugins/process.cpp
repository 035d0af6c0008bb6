// The "process" plug-in: restarts the program (after an update). Ending the process is not
// offered: the window's close does that.
#include "plugins/command.hpp"
#include "plugins/relaunch.hpp"
#include "shell/plugins.hpp"

namespace shell {
namespace {

asio::awaitable<ipc::Reply> restart(ipc::Call&) {
    plugins::relaunch();
    co_return ipc::Reply::null();
}

}  // namespace

PluginPtr process_plugin_new() { return plugins::make_single_command_plugin("process", "", "restart", restart); }

}  // namespace shell
