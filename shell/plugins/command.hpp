#pragma once
// How the platform plug-ins answer their calls: at once for quick commands, or from a detached
// task on the runtime for anything that waits (network, files, the UI thread).
#include <asio.hpp>
#include <functional>
#include <map>
#include <string>

#include "shell/command_task.hpp"
#include "shell/ipc.hpp"
#include "shell/plugin.hpp"

namespace shell::plugins {

using shell::answer_detached;
using shell::AsyncBody;

// Answers with `body`'s reply, or with the text of whatever it throws.
void answer_now(ipc::Call& call, const std::function<ipc::Reply(ipc::Call&)>& body);

using QuickBody = ipc::Reply (*)(ipc::Call&);
using CommandTable = std::map<std::string, QuickBody, std::less<>>;

// A plug-in whose commands all answer at once from a fixed table.
PluginPtr make_table_plugin(std::string name, const CommandTable& commands);

// A plug-in with one command, answered from a detached task, and an optional page script.
PluginPtr make_single_command_plugin(std::string name, std::string page_script, std::string command, AsyncBody body);

}  // namespace shell::plugins
