#pragma once
// The system proxy as the environment gives it.
#include <string>

namespace shell::http {

struct ProxySettings {
    std::string http;      // for http URLs
    std::string https;     // for https URLs
    std::string all;       // for either, when the scheme's own is unset
    std::string no_proxy;  // hosts reached directly

    static ProxySettings from_environment();
    // The proxy for a URL of `scheme`; empty for a direct connection.
    const std::string& for_scheme(const std::string& scheme) const;
};

}  // namespace shell::http
