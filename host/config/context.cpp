/*
 * Assembles the compiled-in application context. The configuration, window, permissions, icon and
 * package data all derive from one identity, so the product name and version are defined once.
 */
#include "config/application_context.hpp"
#include "config/version.hpp"

namespace kelvo::config {

namespace {

// Product name, version from config/version.hpp, and identifier; the window title and the package
// information both read from it.
const shell::Identity kIdentity{"Kelvo", std::string(kVersion), "com.brunmoltexar.kelvo"};

shell::WindowConfig main_window() {
    shell::WindowConfig window;
    window.label = "main";
    window.url = "index.html";
    window.title = kIdentity.product_name;
    window.width = 1280;
    window.height = 800;
    window.min_width = 800;
    window.min_height = 600;
    // The page draws its own title bar.
    window.decorations = false;
    // Alpha 255 makes the background fully opaque.
    window.background = {13, 15, 20, 255};
    // The web view keeps no HTTP cache; this replaces the shell's default arguments.
    window.additional_browser_args = "--disable-http-cache";
    return window;
}

}  // namespace

shell::Config application_config() {
    shell::Config config;
    config.identity = kIdentity;
    config.windows = {main_window()};
    config.csp = std::string(content_security_policy());
    config.csp_modification = true;
    // Limits the asset protocol to files inside the recordings and downloads folders under
    // $APPLOCALDATA.
    config.asset_protocol_scope = {"$APPLOCALDATA/recordings/*", "$APPLOCALDATA/downloads/*"};
    config.updater = updater_settings();
    config.frontend_dist = "../dist";
    // The dev server URL, alongside the frontend_dist path that holds the built page.
    config.dev_url = "http://localhost:5173";
    return config;
}

}  // namespace kelvo::config

namespace kelvo {

shell::Context build_application_context(const shell::assets::Table& assets) {
    shell::Context context;
    context.config = config::application_config();
    context.permissions = config::window_permissions();
    // Only a pointer is stored, so the asset table must outlive the context.
    context.assets = &assets;
    context.icon = config::window_icon();
    const shell::Identity& identity = context.config.identity;
    // Package name and version repeat the identity's, so the two cannot disagree.
    context.package = {identity.product_name, identity.version};
    return context;
}

}  // namespace kelvo
