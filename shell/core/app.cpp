/*
 * Ties the application to its plugins and the webview backend. A Builder gathers plugins and state
 * into a shared AppHandle, which routes bridge calls to the app's own handler or to a plugin after
 * permission checks. Once a backend is attached, the handle also forwards events to it.
 * run_event_loop attaches the backend, claims the single-instance lock, runs the backend and ends
 * the process when it returns.
 */
#include "shell/app.hpp"

#include <cstdio>
#include <cstdlib>

#include "runtime/single_instance.hpp"
#include "shell/error.hpp"

namespace shell {
namespace {

constexpr std::string_view kPluginPrefix = "plugin:";

void refuse(ipc::Call& call, const std::string& text) { call.reply.send(ipc::Reply::error(text)); }

}  // namespace

AppHandle::AppHandle(Context context, std::vector<PluginPtr> plugins, StateTable state, InvokeHandler handler,
                     SetupHook setup)
    : context_(std::move(context)),
      plugins_(std::move(plugins)),
      state_(std::move(state)),
      handler_(std::move(handler)),
      setup_(std::move(setup)) {}

Plugin* AppHandle::plugin(std::string_view name) const {
    for (const auto& plugin : plugins_)
        if (plugin->name() == name) return plugin.get();
    return nullptr;
}

void AppHandle::dispatch(ipc::Call call) {
    // A call counts as the app's own only when it comes from a top-level frame whose origin equals
    // the attached backend's app origin, so before attach_backend no call does.
    const bool own_origin = call.top_level && backend_ && call.origin == backend_->app_origin();
    // shared_from_this needs the handle to be owned by a shared_ptr, as build makes it.
    if (!call.app) call.app = shared_from_this();

    if (!call.command.starts_with(kPluginPrefix)) {
        // The application's own commands need no permission entry, but only its own pages
        // may reach the bridge at all.
        if (!own_origin) return refuse(call, acl::refusal_text(call.command));
        // The command is copied before the handler takes the call, so the refusal names it as
        // received.
        std::string name = call.command;
        if (!handler_(call)) refuse(call, "Command " + name + " not found");
        return;
    }

    const acl::Entry* entry = context_.permissions.resolve(call.command, call.window, own_origin);
    if (!entry) return refuse(call, acl::refusal_text(call.command));
    call.scope = context_.permissions.scope_of(*entry);

    std::string_view rest = std::string_view(call.command).substr(kPluginPrefix.size());
    const auto bar = rest.find('|');
    // "plugin:fs|read_file" goes to the plugin named "fs" as "read_file". Without a "|" no plugin
    // is looked up, and short-circuiting keeps rest.substr(bar + 1) from running.
    Plugin* target = bar == std::string_view::npos ? nullptr : plugin(rest.substr(0, bar));
    std::string name = call.command;
    if (!target || !target->handle(std::string(rest.substr(bar + 1)), call))
        refuse(call, "Command " + name + " not found");
}

void AppHandle::emit_all(std::string_view event, std::string payload_json) {
    if (backend_) backend_->emit(event, std::move(payload_json));
}

void AppHandle::emit_latest(std::string_view event, std::string_view key, std::string payload_json) {
    if (backend_) backend_->emit_latest(event, key, std::move(payload_json));
}

std::string AppHandle::page_scripts() const {
    std::string scripts;
    for (const auto& plugin : plugins_) {
        std::string script = plugin->page_script();
        if (script.empty()) continue;
        // Each script runs in its own function, so its top-level names stay local to it.
        scripts += "(function(){\n" + script + "\n})();\n";
    }
    return scripts;
}

void AppHandle::run_setup_hook() { setup_(*this); }

void Builder::add_plugin(PluginPtr plugin) {
    const std::string name = plugin->name();
    // A later plugin with the same name replaces an earlier added one; builtins are not checked
    // here.
    std::erase_if(plugins_, [&](const PluginPtr& existing) { return existing->name() == name; });
    plugins_.push_back(std::move(plugin));
}

std::shared_ptr<AppHandle> Builder::build(Context context) {
    std::vector<PluginPtr> all = builtin_plugins();
    // Builtins come first and plugin() returns the first name match, so a builtin shadows an added
    // plugin of the same name.
    for (auto& plugin : plugins_) all.push_back(std::move(plugin));
    plugins_.clear();
    // The builder's state, handler and hook are moved out, so a builder serves one build. Plugins
    // are then initialised in order once the handle exists.
    auto app = std::make_shared<AppHandle>(std::move(context), std::move(all), std::move(state_), std::move(handler_),
                                           std::move(setup_));
    for (auto& plugin : app->plugins_) plugin->initialise(*app);
    return app;
}

namespace {

// Every open window, to the front: what a second start of the program does.
void present_windows(WebviewBackend& backend) {
    backend.post([&backend] {
        for (const auto& label : backend.window_labels())
            if (Window* window = backend.window(label)) window->present();
    });
}

}  // namespace

void run_event_loop(std::shared_ptr<AppHandle> app, WebviewBackend& backend) {
    app->attach_backend(&backend);
    std::unique_ptr<InstanceGuard> instance;
    try {
        instance =
            claim_single_instance(app_local_data_dir(app->config().identity), [&backend] { present_windows(backend); });
    } catch (const Error&) {
        instance = std::make_unique<InstanceGuard>();  // no data folder to share
    }
    // Another instance runs on this data folder and was asked to show itself.
    if (!instance) {
        // _Exit runs no destructors or exit handlers and does not flush, so buffered output is
        // written first.
        std::fflush(nullptr);
        std::_Exit(0);
    }
    try {
        backend.run(*app, [&] { app->run_setup_hook(); });
    } catch (const std::exception& error) {
        fatal(std::string("Failed to setup app: ") + error.what());
    }
    // The last window has closed: end at once, without waiting for tasks still running.
    std::fflush(nullptr);
    std::_Exit(0);
}

std::filesystem::path app_local_data_dir(const Identity& identity) {
    // A relative or empty XDG_DATA_HOME falls back to HOME/.local/share. With no usable HOME, the
    // Error reaches run_event_loop, which then runs without the instance lock.
    if (const char* data_home = std::getenv("XDG_DATA_HOME"); data_home && *data_home == '/')
        return std::filesystem::path(data_home) / identity.identifier;
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / identity.identifier;
    throw Error("unknown path");
}

}  // namespace shell
