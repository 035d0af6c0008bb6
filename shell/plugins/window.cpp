// The "window" plug-in: the controls of the page's own title bar and the read-only questions a
// window can answer here. Every command runs on the UI thread, after the replies and events
// queued before it. The page script makes drag regions work.
#include <algorithm>
#include <map>

#include "plugins/builtins.hpp"
#include "plugins/command.hpp"
#include "shell/app.hpp"
#include "shell/error.hpp"
#include "shell/page_scripts.hpp"

namespace shell::plugins {
namespace {

using ipc::Call;
using ipc::Reply;

using Action = void (*)(Window&);
using Query = Json (*)(const WindowInfo&, const Call&);

Json point_json(Point point) { return {{"x", point.x}, {"y", point.y}}; }
Json size_json(Size size) { return {{"width", size.width}, {"height", size.height}}; }

// A missing monitor becomes JSON null.
Json monitor_json(const std::optional<Monitor>& monitor) {
    if (!monitor) return nullptr;
    return {{"name", monitor->name},
            {"position", point_json(monitor->position)},
            {"size", size_json(monitor->size)},
            {"workArea", {{"position", point_json(monitor->work_position)}, {"size", size_json(monitor->work_size)}}},
            {"scaleFactor", monitor->scale_factor}};
}

// Any JSON number is accepted, integers included. Other types fail with the invalid-argument
// message naming the key and command.
double coordinate(const Call& call, std::string_view key) {
    const Json& value = ipc::arg_lookup(call, key);
    if (!value.is_number())
        throw Error(ipc::invalid_args(key, call.command,
                                      "invalid type: " + ipc::describe_json_value(value) + ", expected f64"));
    return value.get<double>();
}

// Each monitor's bounds are half-open, so with a monitor at x 0 and width 1920, x = 1920 falls
// outside it. The first matching monitor in list order wins, and a point on no monitor gives null.
Json monitor_at(const WindowInfo& info, const Call& call) {
    const double x = coordinate(call, "x");
    const double y = coordinate(call, "y");
    for (const Monitor& monitor : info.monitors) {
        if (x >= monitor.position.x && x < monitor.position.x + monitor.size.width && y >= monitor.position.y &&
            y < monitor.position.y + monitor.size.height)
            return monitor_json(monitor);
    }
    return nullptr;
}

const std::map<std::string, Action, std::less<>> kActions = {
    {"minimize", [](Window& window) { window.minimize(); }},
    {"toggle_maximize", [](Window& window) { window.toggle_maximize(); }},
    // The drag region's double press: a window that cannot be resized stays as it is.
    {"internal_toggle_maximize",
     [](Window& window) {
         if (window.info().resizable) window.toggle_maximize();
     }},
    {"close", [](Window& window) { window.close(); }},
    {"start_dragging", [](Window& window) { window.start_dragging(); }},
};

// Every query reads only the WindowInfo snapshot taken when the command runs, plus the call's
// arguments. An empty theme is reported as null.
const std::map<std::string, Query, std::less<>> kQueries = {
    {"title", [](const WindowInfo& info, const Call&) { return Json(info.title); }},
    {"is_maximized", [](const WindowInfo& info, const Call&) { return Json(info.maximized); }},
    {"is_minimized", [](const WindowInfo& info, const Call&) { return Json(info.minimized); }},
    {"is_fullscreen", [](const WindowInfo& info, const Call&) { return Json(info.fullscreen); }},
    {"is_focused", [](const WindowInfo& info, const Call&) { return Json(info.focused); }},
    {"is_visible", [](const WindowInfo& info, const Call&) { return Json(info.visible); }},
    {"is_decorated", [](const WindowInfo& info, const Call&) { return Json(info.decorated); }},
    {"is_resizable", [](const WindowInfo& info, const Call&) { return Json(info.resizable); }},
    {"is_always_on_top", [](const WindowInfo& info, const Call&) { return Json(info.always_on_top); }},
    {"is_enabled", [](const WindowInfo& info, const Call&) { return Json(info.enabled); }},
    {"is_closable", [](const WindowInfo& info, const Call&) { return Json(info.closable); }},
    {"is_minimizable", [](const WindowInfo& info, const Call&) { return Json(info.minimizable); }},
    {"is_maximizable", [](const WindowInfo& info, const Call&) { return Json(info.maximizable); }},
    {"inner_position", [](const WindowInfo& info, const Call&) { return point_json(info.inner_position); }},
    {"outer_position", [](const WindowInfo& info, const Call&) { return point_json(info.outer_position); }},
    {"inner_size", [](const WindowInfo& info, const Call&) { return size_json(info.inner_size); }},
    {"outer_size", [](const WindowInfo& info, const Call&) { return size_json(info.outer_size); }},
    {"scale_factor", [](const WindowInfo& info, const Call&) { return Json(info.scale_factor); }},
    {"theme",
     [](const WindowInfo& info, const Call&) { return info.theme.empty() ? Json(nullptr) : Json(info.theme); }},
    {"cursor_position", [](const WindowInfo& info, const Call&) { return point_json(info.cursor_position); }},
    {"current_monitor", [](const WindowInfo& info, const Call&) { return monitor_json(info.current_monitor); }},
    {"primary_monitor", [](const WindowInfo& info, const Call&) { return monitor_json(info.primary_monitor); }},
    {"monitor_from_point", monitor_at},
    {"available_monitors",
     [](const WindowInfo& info, const Call&) {
         // Monitors are listed in the snapshot's order, and an empty list gives [].
         Json monitors = Json::array();
         for (const Monitor& monitor : info.monitors) monitors.push_back(monitor_json(monitor));
         return monitors;
     }},
};

// Questions that only a mobile system can answer.
constexpr std::string_view kMobileOnly[] = {"activity_name", "scene_identifier"};

// The window the call names with "label", else the one that called.
std::string target_label(const Call& call) {
    // Only an object payload with a string "label" selects another window. A non-string label or
    // any other payload falls back to the calling window.
    if (const Json* args = std::get_if<Json>(&call.payload); args && args->is_object()) {
        auto found = args->find("label");
        if (found != args->end() && found->is_string()) return found->get<std::string>();
    }
    return call.window;
}

Reply run_on_window(WebviewBackend& backend, const std::string& command, Call& call) {
    // Listing the windows needs no target window, so it is answered before the lookup.
    if (command == "get_all_windows") return Reply::json(backend.window_labels());
    const std::string label = target_label(call);
    Window* window = backend.window(label);
    if (!window) throw Error("window not found: " + label);
    if (auto action = kActions.find(command); action != kActions.end()) {
        action->second(*window);
        return Reply::null();
    }
    // The lookup is not checked because handle only queues names from the two tables or
    // get_all_windows. The other two cases have already returned by this point.
    return Reply::json(kQueries.find(command)->second(window->info(), call));
}

class WindowPlugin final : public Plugin {
public:
    std::string name() const override { return "window"; }
    // The injected script is what makes drag regions work on the page.
    std::string page_script() const override { return std::string(page_scripts::drag_region()); }
    std::vector<std::string> commands() const override {
        // Mobile-only names are listed so that they reach handle and get an unsupported reply. The
        // table names follow in std::map order.
        std::vector<std::string> names(std::begin(kMobileOnly), std::end(kMobileOnly));
        names.emplace_back("get_all_windows");
        for (const auto& entry : kActions) names.push_back(entry.first);
        for (const auto& entry : kQueries) names.push_back(entry.first);
        return names;
    }

    bool handle(const std::string& command, Call& call) override {
        // Mobile-only questions are refused at once, without needing a window backend.
        if (std::ranges::find(kMobileOnly, command) != std::end(kMobileOnly)) {
            call.reply.send(Reply::error(unsupported_text(call.command)));
            return true;
        }
        // Returns false for unowned commands, leaving them to other plug-ins.
        if (!kActions.contains(command) && !kQueries.contains(command) && command != "get_all_windows") return false;
        WebviewBackend* backend = call.app->backend();
        if (!backend) {
            call.reply.send(Reply::error("no window is open"));
            return true;
        }
        // The call is captured by copy so it outlives handle. The lambda is mutable because
        // answer_now takes a non-const Call.
        backend->post([backend, command, call]() mutable {
            answer_now(call, [&](Call& queued) { return run_on_window(*backend, command, queued); });
        });
        return true;
    }
};

}  // namespace

PluginPtr window_plugin_new() { return std::make_unique<WindowPlugin>(); }

}  // namespace shell::plugins
