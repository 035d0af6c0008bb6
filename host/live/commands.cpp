/*
 * Command bodies for opening and closing a relayed live stream. Each takes the `LiveRelay` from
 * the job registry, reads the call's JSON arguments, calls the relay, and shapes the result into a
 * JSON reply. Open also hands the relay a callback that tells every window when "Auto" changes
 * variant.
 */
#include "live/commands.hpp"

#include "jobs/registry.hpp"
#include "live/live_relay.hpp"

namespace kelvo::live {
namespace {

shell::Json variants_json(const Opened& opened) {
    shell::Json variants = shell::Json::array();
    for (const hls::Variant& variant : opened.variants)
        variants.push_back({{"height", variant.height}, {"bitrate", variant.bandwidth}});
    return variants;
}

// This yields nothing unless the payload is a JSON object whose "variant" is an integer. A missing
// variant, or one like "2" as a string, therefore opens in "Auto".
std::optional<int> variant_arg(const shell::ipc::Call& call) {
    const auto* args = std::get_if<shell::Json>(&call.payload);
    if (!args || !args->is_object() || !args->contains("variant") || !(*args)["variant"].is_number_integer())
        return std::nullopt;
    return (*args)["variant"].get<int>();
}

// "live-level-switched": {address, level}, to every window: the variant "Auto" plays now.
VariantSwitched announce_to(const std::shared_ptr<shell::AppHandle>& app) {
    // The app handle is captured weakly so the stream's callback does not keep it alive. Once the
    // app is gone, a switch is simply not announced.
    return [weak = std::weak_ptr<shell::AppHandle>(app)](const std::string& address, int variant) {
        if (const auto app = weak.lock())
            app->emit_all("live-level-switched",
                          shell::dump_json(shell::Json{{"address", address}, {"level", variant}}));
    };
}

}  // namespace

asio::awaitable<shell::ipc::Reply> open_live_stream(shell::ipc::Call& call) {
    auto relay = jobs::registry_arg<LiveRelay>(call);
    std::string url = shell::ipc::arg_text(call, "url");
    const auto* args = std::get_if<shell::Json>(&call.payload);
    // Only a JSON boolean true counts; a missing key or any other type means false.
    const bool small = args && args->is_object() && args->contains("small") && (*args)["small"].is_boolean() &&
                       (*args)["small"].get<bool>();
    const Opened opened = co_await relay->open(std::move(url), variant_arg(call), small, announce_to(call.app));
    // Failed breaks out to the shared reply after the switch, which also covers any kind not
    // listed.
    switch (opened.kind) {
        case Opened::Kind::Relay:
            co_return shell::ipc::Reply::json({{"kind", "relay"},
                                               {"address", opened.address},
                                               {"variants", variants_json(opened)},
                                               {"chosen", opened.chosen}});
        case Opened::Kind::Player:
            co_return shell::ipc::Reply::json(
                {{"kind", "player"}, {"variants", variants_json(opened)}, {"chosen", opened.chosen}});
        case Opened::Kind::Failed: break;
    }
    // `status` is 0 when no server status code came with the failure.
    co_return shell::ipc::Reply::json({{"kind", "failed"}, {"status", opened.status}, {"reason", opened.reason}});
}

asio::awaitable<shell::ipc::Reply> close_live_stream(shell::ipc::Call& call) {
    auto relay = jobs::registry_arg<LiveRelay>(call);
    // Closing an address the relay no longer knows has no effect, and the reply is still null.
    relay->close(shell::ipc::arg_text(call, "address"));
    co_return shell::ipc::Reply::null();
}

}  // namespace kelvo::live
