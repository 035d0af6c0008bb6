#pragma once
// The application builder and the built application's handle.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "shell/context.hpp"
#include "shell/ipc.hpp"
#include "shell/plugin.hpp"
#include "shell/state.hpp"
#include "shell/webview.hpp"

namespace shell {

// Takes the call and returns true when it handles the name; false leaves it to the shell.
using InvokeHandler = std::function<bool(ipc::Call&)>;
using SetupHook = std::function<void(AppHandle&)>;

class AppHandle : public std::enable_shared_from_this<AppHandle> {
public:
    AppHandle(Context context, std::vector<PluginPtr> plugins, StateTable state, InvokeHandler handler,
              SetupHook setup);

    const Context& context() const { return context_; }
    const Config& config() const { return context_.config; }
    template <ManagedType T>
    std::shared_ptr<T> state() const {
        return state_.get<T>();
    }

    // Routes one call: permission check for "plugin:" names, then the plug-in or the
    // application's handler; anything else is refused with "Command <name> not found".
    void dispatch(ipc::Call call);

    // Sends an event to every web view. A missing back end or a failed send is dropped.
    void emit_all(std::string_view event, std::string payload_json);
    // The same for an event of which only the latest one per `key` counts (see WebviewBackend).
    void emit_latest(std::string_view event, std::string_view key, std::string payload_json);

    // The bridge and every plug-in's page script, to run before the page's own scripts.
    std::string page_scripts() const;

    Plugin* plugin(std::string_view name) const;
    void attach_backend(WebviewBackend* backend) { backend_ = backend; }
    WebviewBackend* backend() const { return backend_; }
    void run_setup_hook();

private:
    friend class Builder;
    Context context_;
    std::vector<PluginPtr> plugins_;
    StateTable state_;
    InvokeHandler handler_;
    SetupHook setup_;
    WebviewBackend* backend_ = nullptr;
};

class Builder {
public:
    // Removes a plug-in of the same name (the others keep their order), appends this one.
    void add_plugin(PluginPtr plugin);
    template <ManagedType T>
    void manage(std::shared_ptr<T> value) {
        state_.insert(std::move(value));
    }
    void invoke_handler(InvokeHandler handler) { handler_ = std::move(handler); }
    void setup(SetupHook hook) { setup_ = std::move(hook); }
    const std::vector<PluginPtr>& plugins() const { return plugins_; }

    // Builds the application: takes everything over and initialises the plug-ins.
    std::shared_ptr<AppHandle> build(Context context);

private:
    std::vector<PluginPtr> plugins_;
    StateTable state_;
    InvokeHandler handler_ = [](ipc::Call&) { return false; };
    SetupHook setup_ = [](AppHandle&) {};
};

// Runs the event loop of `backend` for `app`; when it is ready, the windows are created and
// the setup hook runs. A window failure is fatal ("Failed to setup app: …"). Ends the
// process with code 0 when the last window closes.
[[noreturn]] void run_event_loop(std::shared_ptr<AppHandle> app, WebviewBackend& backend);

// The user's local application data folder joined with the identifier:
// $XDG_DATA_HOME/<identifier>, else ~/.local/share/<identifier>. Throws Error("unknown path").
std::filesystem::path app_local_data_dir(const Identity& identity);

}  // namespace shell
