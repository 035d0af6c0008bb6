// The "app" plug-in: what the page may read about the application.

#include "plugins/builtins.hpp"
#include "plugins/command.hpp"
#include "shell/app.hpp"

namespace shell::plugins {
namespace {

using ipc::Call;
using ipc::Reply;

// The version of this shell, for the page's diagnostics.
constexpr std::string_view kShellVersion = "1.0.0";

const CommandTable kCommands = {
    {"name", [](Call& call) { return Reply::text(call.app->context().package.name); }},
    {"version", [](Call& call) { return Reply::text(call.app->context().package.version); }},
    {"identifier", [](Call& call) { return Reply::text(call.app->config().identity.identifier); }},
    {"shell_version", [](Call&) { return Reply::text(kShellVersion); }},
    // A plain executable, not one of the installer package formats.
    {"bundle_type", [](Call&) { return Reply::null(); }},
    // The shell opens the configured windows only; the page cannot create more.
    {"supports_multiple_windows", [](Call&) { return Reply::json(false); }},
    // The desktop sends no application events (they exist for mobile back buttons), so a
    // listener is accepted and never called.
    {"register_listener",
     [](Call& call) {
         ipc::arg_text(call, "event");
         return Reply::null();
     }},
    {"remove_listener",
     [](Call& call) {
         ipc::arg_text(call, "event");
         return Reply::null();
     }},
};

}  // namespace

PluginPtr app_plugin_new() { return make_table_plugin("app", kCommands); }

}  // namespace shell::plugins
