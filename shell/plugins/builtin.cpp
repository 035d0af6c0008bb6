#include "shell/plugin.hpp"

namespace shell {

std::vector<PluginPtr> builtin_plugins() {
    std::vector<PluginPtr> plugins;
    return plugins;
}

}  // namespace shell
