#pragma once
// A platform plug-in: a name, an optional page script run in every page, and the handler of
// its commands ("plugin:<name>|<command>"). The permission check has passed before handle().
#include <memory>
#include <string>
#include <vector>

#include "shell/ipc.hpp"

namespace shell {
class AppHandle;

class Plugin {
public:
    virtual ~Plugin() = default;
    virtual std::string name() const = 0;
    virtual std::string page_script() const { return {}; }
    // Called once when the application is built; may throw FatalError.
    virtual void initialise(AppHandle&) {}
    // Takes the call (command is the part after "|"). Return false when the command is
    // unknown to the plug-in; the shell then rejects it. The plug-in answers the call itself.
    virtual bool handle(const std::string& command, ipc::Call& call) = 0;
    // The commands handle() takes: the list an application's permission set admits from.
    virtual std::vector<std::string> commands() const { return {}; }
};

using PluginPtr = std::unique_ptr<Plugin>;

// A plug-in made only of a name and a page script (the builder form of
// "plugin_builder_new … plugin_builder_finish"). Reserved names fail with "valid plugin".
PluginPtr make_script_plugin(std::string name, std::string page_script);

// Names the shell keeps for its own plug-ins.
bool is_reserved_plugin_name(std::string_view name);

// The shell's own plug-ins (window, event, app, path, …), placed before the application's.
std::vector<PluginPtr> builtin_plugins();

}  // namespace shell
