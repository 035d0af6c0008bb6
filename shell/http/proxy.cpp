/*
 * Reads proxy settings from the environment, trying the lower-case variable before the upper-case
 * one; a variable that is set but empty counts as unset.
 */
#include "http/proxy.hpp"

#include <cstdlib>

namespace shell::http {
namespace {

std::string env_either_case(const char* lower, const char* upper) {
    for (const char* name : {lower, upper}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0') return value;
    }
    return {};
}

}  // namespace

ProxySettings ProxySettings::from_environment() {
    return ProxySettings{
        env_either_case("http_proxy", "HTTP_PROXY"),
        env_either_case("https_proxy", "HTTPS_PROXY"),
        env_either_case("all_proxy", "ALL_PROXY"),
        env_either_case("no_proxy", "NO_PROXY"),
    };
}

const std::string& ProxySettings::for_scheme(const std::string& scheme) const {
    const std::string& own = scheme == "https" ? https : http;
    // Any scheme other than https uses the http entry, and an empty entry falls back to all.
    return own.empty() ? all : own;
}

}  // namespace shell::http
