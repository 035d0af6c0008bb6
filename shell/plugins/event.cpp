// The "event" plug-in. The page's bridge keeps its own handlers and receives every event the
// back end delivers, so listening needs no state here: it only hands out subscription ids.
#include <algorithm>
#include <atomic>
#include <cctype>

#include "plugins/builtins.hpp"
#include "plugins/command.hpp"
#include "shell/app.hpp"
#include "shell/error.hpp"

namespace shell::plugins {
namespace {

using ipc::Call;
using ipc::Reply;

std::atomic<std::uint64_t> next_listener_id{1};

// Event names reach the page's script, so only a plain alphabet is accepted.
std::string event_name(const Call& call) {
    std::string name = ipc::arg_text(call, "event");
    const bool valid = !name.empty() && std::all_of(name.begin(), name.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '-' || c == '/' || c == ':' || c == '_';
    });
    if (!valid) throw Error("Event name must include only alphanumeric characters, `-`, `/`, `:` and `_`.");
    return name;
}

std::string payload_json(const Call& call) {
    const Json& args = std::get<Json>(call.payload);
    const auto found = args.find("payload");
    return found == args.end() ? "null" : dump_json(*found);
}

bool has_window(const Call& call, std::string_view label) {
    const auto& windows = call.app->config().windows;
    return std::any_of(windows.begin(), windows.end(), [&](const WindowConfig& w) { return w.label == label; });
}

const CommandTable kCommands = {
    {"listen",
     [](Call& call) {
         event_name(call);
         return Reply::json(next_listener_id.fetch_add(1));
     }},
    {"unlisten",
     [](Call& call) {
         event_name(call);
         ipc::arg_lookup(call, "eventId");
         return Reply::null();
     }},
    {"emit",
     [](Call& call) {
         call.app->emit_all(event_name(call), payload_json(call));
         return Reply::null();
     }},
    // Every window gets every event; one sent to a label that names no window goes nowhere.
    {"emit_to",
     [](Call& call) {
         const std::string name = event_name(call);
         if (has_window(call, ipc::arg_text(call, "target"))) call.app->emit_all(name, payload_json(call));
         return Reply::null();
     }},
};

}  // namespace

PluginPtr event_plugin_new() { return make_table_plugin("event", kCommands); }

}  // namespace shell::plugins
