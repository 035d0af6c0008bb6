/*
 * Plain data records that Context gathers into one value: the window, policy and updater settings
 * in Config, the permission set, the asset table, the icon, and the package name and version. Each
 * field has a default or starts empty until start-up fills it.
 */
#pragma once
// The application context: compiled-in configuration, permission set, assets, window icon and
// package information. Built once at start-up, read-only afterwards.
#include <cstdint>
#include <string>
#include <vector>

#include "shell/acl.hpp"
#include "shell/assets.hpp"

namespace shell {

struct Identity {
    std::string product_name;
    std::string version;
    std::string identifier;
};

struct Rgba {
    // Each channel defaults to 255, so an unset background is opaque white.
    std::uint8_t r = 255, g = 255, b = 255, a = 255;
};

struct WindowConfig {
    std::string label;
    std::string url;
    std::string title;
    // Without configured sizes a window is 800 by 600, with both minimums 0.
    double width = 800, height = 600;
    double min_width = 0, min_height = 0;
    bool decorations = true;
    bool resizable = true;
    Rgba background;
    std::string additional_browser_args;
};

struct UpdaterConfig {
    bool active = false;
    std::vector<std::string> endpoints;
    std::string pubkey;  // base64 of a minisign public-key file
    std::string windows_install_mode;
};

struct Config {
    Identity identity;
    std::vector<WindowConfig> windows;
    std::string csp;
    bool csp_modification = true;
    std::vector<std::string> asset_protocol_scope;  // "$APPLOCALDATA/recordings/*", …
    UpdaterConfig updater;
    std::string frontend_dist;
    std::string dev_url;
};

struct Icon {
    std::uint32_t width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
};

struct PackageInfo {
    std::string name;
    std::string version;
};

struct Context {
    Config config;
    acl::PermissionSet permissions;
    // Points at a table held elsewhere and stays null until start-up sets it.
    const assets::Table* assets = nullptr;
    Icon icon;
    PackageInfo package;
};

}  // namespace shell
