#pragma once
// The compiled-in application context: configuration, the window's permission set, the
// embedded assets, the window icon and the package information.
#include <string_view>

#include "shell/assets.hpp"
#include "shell/context.hpp"

namespace kelvo {

// Built once at start-up; takes nothing but the embedded asset table and has no side effect.
shell::Context build_application_context(const shell::assets::Table& assets);

namespace config {

// The parts the context is made of.
shell::Config application_config();
std::string_view content_security_policy();
shell::UpdaterConfig updater_settings();
shell::acl::PermissionSet window_permissions();
shell::Icon window_icon();

}  // namespace config
}  // namespace kelvo
