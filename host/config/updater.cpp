#include <cstdlib>

#include "config/application_context.hpp"

// Build settings (host/CMakeLists.txt): a test build points them at its own feed and key.
#ifndef KELVO_UPDATER_ENDPOINT
#error "KELVO_UPDATER_ENDPOINT must be defined by the build"
#endif
#ifndef KELVO_UPDATER_PUBKEY
#error "KELVO_UPDATER_PUBKEY must be defined by the build"
#endif

namespace kelvo::config {

namespace {

constexpr std::string_view kEndpoint = KELVO_UPDATER_ENDPOINT;
// Base64 of a minisign public-key file (comment line with the key id, then the key).
constexpr std::string_view kPubkey = KELVO_UPDATER_PUBKEY;
static_assert(kPubkey.size() == 152, "the updater key must be a base64 minisign public-key file");

// A test build may be pointed at a feed and key made by the test itself; release builds never.
std::string setting(std::string_view compiled, [[maybe_unused]] const char* test_variable) {
#ifdef KELVO_TEST_BUILD
    if (const char* value = std::getenv(test_variable); value && *value) return value;
#endif
    return std::string(compiled);
}

}  // namespace

shell::UpdaterConfig updater_settings() {
    shell::UpdaterConfig updater;
    updater.active = true;
    updater.endpoints = {setting(kEndpoint, "KELVO_TEST_UPDATER_ENDPOINT")};
    updater.pubkey = setting(kPubkey, "KELVO_TEST_UPDATER_PUBKEY");
    // The installer shows its progress and asks nothing.
    updater.windows_install_mode = "passive";
    return updater;
}

}  // namespace kelvo::config
