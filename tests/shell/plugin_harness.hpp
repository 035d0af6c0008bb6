/*
 * Test support that builds an application with the platform plug-ins and a back end that records
 * emitted events. It lets tests call plug-in commands as the page's bridge does and block until
 * the single reply arrives. service_context supplies a main window, the package identity and a
 * permission set that grants every service command. PluginHarness builds the app from that
 * context, attaches its RecordingBackend and reads replies through call, value and rejection. app
 * is declared after backend, so it is destroyed first and never outlives the back end it points
 * to.
 */
#pragma once
// An application with the platform plug-ins and a back end that records events, for calling
// plug-in commands the way the page does and waiting for their replies.
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "shell/app.hpp"
#include "shell/plugins.hpp"

namespace kelvo::testing {

inline constexpr const char* kAppOrigin = "kelvo://localhost";

// run calls on_ready at once, with no event loop of its own. emit and taken_events both lock
// mutex, so events can be appended and drained from different threads.
struct RecordingBackend : shell::WebviewBackend {
    void run(shell::AppHandle&, const std::function<void()>& on_ready) override { on_ready(); }
    void emit(std::string_view event, std::string payload) override {
        std::lock_guard lock(mutex);
        events.emplace_back(event, std::move(payload));
    }
    std::string app_origin() const override { return kAppOrigin; }
    bool reads_bodies_whole() const override { return whole_bodies; }

    // Hands back every event recorded so far and leaves the list empty, so each call returns only
    // the events since the previous one.
    std::vector<std::pair<std::string, std::string>> taken_events() {
        std::lock_guard lock(mutex);
        return std::exchange(events, {});
    }

    std::mutex mutex;
    std::vector<std::pair<std::string, std::string>> events;
    bool whole_bodies = false;  // as the loopback back end, not the window
};

// Every command of the services, with the scopes of the application's permission set.
inline shell::acl::PermissionSet service_permissions() {
    // Each group names a plug-in and its commands. Each pair becomes an entry
    // "plugin:<plugin>|<command>" for the window labelled main.
    const std::vector<std::pair<std::string, std::vector<std::string>>> groups = {
        {"http", {"fetch", "fetch_send", "fetch_cancel", "fetch_cancel_body"}},
        {"fs", {"read_text_file"}},
        {"dialog", {"open"}},
        {"shell", {"open"}},
        {"process", {"restart"}},
        {"updater", {"check", "download", "download_and_install", "install"}},
        {"path",
         {"basename", "dirname", "extname", "is_absolute", "join", "normalize", "resolve", "resolve_directory"}},
        {"app",
         {"bundle_type", "identifier", "name", "register_listener", "remove_listener", "shell_version",
          "supports_multiple_windows", "version"}},
        {"event", {"emit", "emit_to", "listen", "unlisten"}},
    };
    std::vector<shell::acl::Entry> entries;
    // Entries refer to these scopes by index: 0 allows any http or https URL, and 1 allows any
    // path.
    std::vector<shell::acl::Scope> scopes = {
        {{{.url = "http://**", .path = {}}, {.url = "https://**", .path = {}}}, {}},
        {{{.url = {}, .path = "**"}}, {}},
    };
    // http commands get scope 0 and fs commands scope 1. Every other command gets -1 instead of a
    // scope index.
    for (const auto& [plugin, commands] : groups)
        for (const auto& command : commands)
            entries.push_back({"plugin:" + plugin + "|" + command, "main",
                               plugin == "http" ? 0
                               : plugin == "fs" ? 1
                                                : -1});
    return {std::move(entries), std::move(scopes)};
}

inline shell::Context service_context() {
    shell::Context context;
    context.config.identity = {"Kelvo", "0.1.14", "com.brunmoltexar.kelvo"};
    shell::WindowConfig window;
    window.label = "main";
    context.config.windows = {window};
    context.package = {"Kelvo", "0.1.14"};
    context.permissions = service_permissions();
    return context;
}

class PluginHarness {
public:
    // The six plug-ins are registered on the builder before build consumes the context. The back
    // end is attached only once the app exists.
    explicit PluginHarness(shell::Context context = service_context()) {
        shell::Builder builder;
        builder.add_plugin(shell::http_fetch_plugin_new());
        builder.add_plugin(shell::shell_plugin_new());
        builder.add_plugin(shell::dialog_plugin_new());
        builder.add_plugin(shell::file_access_plugin_new());
        builder.add_plugin(shell::updater_plugin_new());
        builder.add_plugin(shell::process_plugin_new());
        app = builder.build(std::move(context));
        app->attach_backend(&backend);
    }

    // Dispatches the call as the page's bridge does and waits for its one reply.
    shell::ipc::Reply call(const std::string& command, shell::Json args = shell::Json::object(),
                           std::chrono::seconds timeout = std::chrono::seconds(60)) {
        // The promise is shared with the reply channel's closure, so it stays alive even after
        // this call throws on timeout and a late reply arrives.
        auto promise = std::make_shared<std::promise<shell::ipc::Reply>>();
        auto reply = promise->get_future();
        app->dispatch(shell::ipc::Call{
            command, std::move(args), kAppOrigin, true, "main", nullptr, nullptr,
            shell::ipc::ReplyChannel([promise](shell::ipc::Reply r) { promise->set_value(std::move(r)); })});
        // Without an answer in time the call throws rather than hanging the test. A reply that
        // comes later still lands in the shared promise, where nothing reads it.
        if (reply.wait_for(timeout) != std::future_status::ready) throw std::runtime_error(command + " got no reply");
        return reply.get();
    }

    // The JSON value a successful call resolves to.
    shell::Json value(const std::string& command, shell::Json args = shell::Json::object()) {
        const auto reply = call(command, std::move(args));
        // Only an ok, non-binary reply is parsed as JSON. Anything else throws with the reply body
        // in the message.
        if (!reply.ok || reply.binary) throw std::runtime_error(command + " failed: " + reply.body);
        return shell::Json::parse(reply.body);
    }

    // The plain text a failing call rejects with ("" when it succeeds).
    std::string rejection(const std::string& command, shell::Json args = shell::Json::object()) {
        const auto reply = call(command, std::move(args));
        // A failing reply's body is read as a JSON string, so a rejection with any other JSON type
        // throws here.
        return reply.ok ? std::string() : shell::Json::parse(reply.body).get<std::string>();
    }

    RecordingBackend backend;
    std::shared_ptr<shell::AppHandle> app;
};

}  // namespace kelvo::testing
