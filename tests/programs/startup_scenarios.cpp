// Start-up paths that must end the process, chosen by the first argument.
#include <cstring>
#include <string>

#include "app/run.hpp"
#include "jobs/registries.hpp"
#include "shell/app.hpp"
#include "shell/error.hpp"

namespace {

// run() either throws "no display" or calls on_ready at once and returns, so run_with finishes
// without any event loop. emit() drops every event.
struct ClosingBackend : shell::WebviewBackend {
    bool fail_window = false;
    void run(shell::AppHandle&, const std::function<void()>& on_ready) override {
        if (fail_window) throw shell::Error("no display");
        on_ready();
    }
    void emit(std::string_view, std::string) override {}
    std::string app_origin() const override { return "kelvo://localhost"; }
};

// Every run_with scenario gets this empty asset table.
const shell::assets::Table kNoAssets({}, {});
std::string scenario;

// "duplicate-state" manages the same type twice and "reserved-plugin" adds a plug-in named
// "window". The run_with scenarios use a throwing context factory, a window that fails, or a
// normal close.
void body() {
    ClosingBackend backend;
    if (scenario == "duplicate-state") {
        shell::Builder builder;
        builder.manage(std::make_shared<kelvo::RecordingState>());
        builder.manage(std::make_shared<kelvo::RecordingState>());
    } else if (scenario == "reserved-plugin") {
        shell::Builder builder;
        builder.add_plugin(shell::make_script_plugin("window", ""));
    } else if (scenario == "failing-context") {
        kelvo::run_with(backend, kNoAssets, [](const shell::assets::Table&) -> shell::Context {
            throw std::runtime_error("broken configuration");
        });
    } else if (scenario == "window-fails") {
        backend.fail_window = true;
        kelvo::run_with(backend, kNoAssets, [](const shell::assets::Table&) { return shell::Context{}; });
    } else if (scenario == "closes") {
        kelvo::run_with(backend, kNoAssets, [](const shell::assets::Table&) { return shell::Context{}; });
    }
}

}  // namespace

int main(int argc, char** argv) {
    // With no argument the scenario is empty, matches no branch, and body() does nothing.
    scenario = argc > 1 ? argv[1] : "";
    return shell::program_start(body);
}
