// The "shell" plug-in: hands a web, mail or phone address to the desktop's default handler.
// The address is only ever an argument of that handler, never a command line of its own.
#include <gio/gio.h>

#include <algorithm>
#include <array>

#include "plugins/command.hpp"
#include "shell/error.hpp"
#include "shell/mask_credentials.hpp"
#include "shell/page_scripts.hpp"
#include "shell/plugins.hpp"
#include "shell/runtime.hpp"

namespace shell {
namespace {

using ipc::Call;
using ipc::Reply;

// Compared against the scheme after lowercasing, so "HTTPS:" is accepted too.
constexpr std::array<std::string_view, 4> kAllowedSchemes = {"http", "https", "mailto", "tel"};

void check_address(const std::string& address) {
    const bool plain =
        std::none_of(address.begin(), address.end(), [](unsigned char c) { return c <= 0x20 || c == 0x7F; });
    char* raw_scheme = plain ? g_uri_parse_scheme(address.c_str()) : nullptr;
    std::string scheme = raw_scheme ? raw_scheme : "";
    g_free(raw_scheme);
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
    const bool allowed = std::find(kAllowedSchemes.begin(), kAllowedSchemes.end(), scheme) != kAllowedSchemes.end();
    const bool web = scheme == "http" || scheme == "https";
    if (!allowed || (web && address.compare(scheme.size(), 3, "://") != 0) ||
        (web && address.size() <= scheme.size() + 3))
        throw Error("Not allowed to open " + mask_credentials(address) +
                    ": only http, https, mailto and tel addresses are opened");
}

void launch_default_handler(const std::string& address) {
    GError* error = nullptr;
    // When the launch fails without setting an error, the cause reads "no handler". Credentials
    // are masked in both the address and GLib's message.
    if (g_app_info_launch_default_for_uri(address.c_str(), nullptr, &error)) return;
    std::string cause = error ? error->message : "no handler";
    if (error) g_error_free(error);
    throw Error("Failed to open " + mask_credentials(address) + ": " + mask_credentials_in_text(cause));
}

// "with" is refused even before the address is checked. std::get throws std::bad_variant_access
// when the payload is not JSON.
asio::awaitable<Reply> open_address(Call& call) {
    std::string address = ipc::arg_text(call, "path");
    const Json& args = std::get<Json>(call.payload);
    if (args.contains("with") && !args.at("with").is_null())
        throw Error("Not allowed to open " + mask_credentials(address) +
                    ": a program of the caller's choice is never started");
    check_address(address);
    // A named callable: GCC 12 destroys a lambda temporary inside co_await twice.
    auto launch = [address] { launch_default_handler(address); };
    co_await runtime::run_blocking(launch);
    co_return Reply::null();
}

}  // namespace

PluginPtr shell_plugin_new() {
    return plugins::make_single_command_plugin("shell", std::string(page_scripts::link_opener()), "open", open_address);
}

}  // namespace shell
