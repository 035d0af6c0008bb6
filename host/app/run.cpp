/*
 * Assembles the host application: it registers the plug-ins, the three job registries and the
 * command dispatcher, then builds the context on its own thread. The result goes to the shell's
 * event loop. Every exception raised while assembling is turned into a fatal start-up error.
 */
#include "app/run.hpp"

#include "app/command_table.hpp"
#include "app/context_thread.hpp"
#include "app/invoke_handler.hpp"
#include "config/application_context.hpp"
#include "jobs/registries.hpp"
#include "live/live_relay.hpp"
#include "shell/app.hpp"
#include "shell/error.hpp"
#include "shell/plugins.hpp"

namespace kelvo {

void run_with(shell::WebviewBackend& backend, const shell::assets::Table& assets, const ContextFactory& make_context) {
    std::shared_ptr<shell::AppHandle> app;
    try {
        shell::Builder builder;
        builder.add_plugin(shell::http_fetch_plugin_new());
        builder.add_plugin(shell::shell_plugin_new());
        builder.add_plugin(shell::dialog_plugin_new());
        builder.add_plugin(shell::file_access_plugin_new());
        builder.add_plugin(shell::updater_plugin_new());
        builder.add_plugin(shell::process_plugin_new());

        // One shared registry per kind of job, which commands fetch from the call (for example
        // jobs::registry_arg<DownloadState>).
        builder.manage(std::make_shared<RecordingState>());
        builder.manage(std::make_shared<DownloadState>());
        builder.manage(std::make_shared<live::LiveRelay>());

        // Calls that are not in the command table make the handler return false.
        builder.invoke_handler([](shell::ipc::Call& call) { return invoke_handler(command_table(), call); });
        builder.setup([](shell::AppHandle&) {});

        // The builder is fully configured first; the context is built only afterwards, on its own
        // thread, and a failing factory ends the process there.
        shell::Context context = build_context_on_thread(assets, make_context);
        try {
            app = builder.build(std::move(context));
        } catch (const std::exception& error) {
            // Build failures get the "error while running application: " prefix before reaching
            // the outer handler.
            throw shell::FatalError(std::string("error while running application: ") + error.what());
        }
    } catch (const std::exception& error) {
        // app is set only when build succeeds, so the event loop below is reached only with a
        // built application.
        shell::fatal(error.what());
    }
    shell::run_event_loop(std::move(app), backend);
}

void run(shell::WebviewBackend& backend, const shell::assets::Table& assets) {
    run_with(backend, assets, build_application_context);
}

}  // namespace kelvo
