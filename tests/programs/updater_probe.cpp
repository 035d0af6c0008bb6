// Stands in for the installed program in the updater's install tests. Run from a copy in a
// temporary folder, it either installs the feed's update (which replaces that copy and starts
// the new file in its place) or restarts itself:
//   updater_probe install <feed address> <public key>
//   updater_probe restart <marker file>
// A refusal is printed on standard error and ends the probe with code 1.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "../shell/plugin_harness.hpp"

namespace {

int refused(const shell::ipc::Reply& reply) {
    std::fprintf(stderr, "%s\n", shell::Json::parse(reply.body).get<std::string>().c_str());
    return 1;
}

int install(const std::string& endpoint, const std::string& pubkey) {
    shell::Context context = kelvo::testing::service_context();
    context.config.updater.active = true;
    context.config.updater.endpoints = {endpoint};
    context.config.updater.pubkey = pubkey;
    kelvo::testing::PluginHarness harness(std::move(context));
    const auto update = harness.call("plugin:updater|check");
    if (!update.ok) return refused(update);
    const auto rid = shell::Json::parse(update.body).at("rid");
    return refused(harness.call("plugin:updater|download_and_install", {{"rid", rid}}));
}

int restart(const std::filesystem::path& marker) {
    if (std::filesystem::exists(marker)) {
        std::ofstream(marker, std::ios::app) << "restarted\n";
        return 0;
    }
    std::ofstream(marker) << "first run\n";
    kelvo::testing::PluginHarness harness;
    return refused(harness.call("plugin:process|restart"));
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "install" && argc == 4) return install(argv[2], argv[3]);
    if (mode == "restart" && argc == 3) return restart(argv[2]);
    std::fprintf(stderr, "usage: updater_probe install <feed> <pubkey> | restart <marker>\n");
    return 2;
}
