// Semantic versions (semver.org 2.0.0) as the release feed writes them.
#include <algorithm>
#include <cctype>
#include <charconv>
#include <optional>
#include <vector>

#include "shell/updater.hpp"

namespace shell::updater {
namespace {

// The prerelease views point into the text given to parse, so a Version must not outlive that
// text.
struct Version {
    std::uint64_t major = 0, minor = 0, patch = 0;
    std::vector<std::string_view> prerelease;
};

// Accepts a non-empty run of ASCII letters, digits and hyphens.
bool is_identifier(std::string_view part) {
    return !part.empty() &&
           std::all_of(part.begin(), part.end(), [](unsigned char c) { return std::isalnum(c) || c == '-'; });
}

bool is_numeric(std::string_view part) {
    return !part.empty() && std::all_of(part.begin(), part.end(), [](unsigned char c) { return std::isdigit(c); });
}

// Empty parts are kept: "1..2" gives {"1", "", "2"}, and "" gives {""}. Those empty identifiers
// then fail validation.
std::vector<std::string_view> split_dots(std::string_view text) {
    std::vector<std::string_view> parts;
    for (;;) {
        const auto dot = text.find('.');
        parts.push_back(text.substr(0, dot));
        if (dot == std::string_view::npos) return parts;
        text.remove_prefix(dot + 1);
    }
}

// A numeric identifier: digits without a leading zero, within 64 bits.
std::optional<std::uint64_t> number(std::string_view part) {
    // "0" passes but "01" does not. A value beyond 64 bits makes from_chars report an error, which
    // also yields nullopt.
    if (!is_numeric(part) || (part.size() > 1 && part.front() == '0')) return std::nullopt;
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
    if (error != std::errc() || end != part.data() + part.size()) return std::nullopt;
    return value;
}

// Parsing strips one leading 'v' and cuts build metadata at the first '+', which is validated and
// then ignored. It then splits the prerelease off at the first '-' and reads the core. For
// example, "v1.2.3-rc.1+build.5" gives 1.2.3 with prerelease {"rc", "1"}.
std::optional<Version> parse(std::string_view text) {
    if (text.starts_with('v')) text.remove_prefix(1);
    if (const auto plus = text.find('+'); plus != std::string_view::npos) {
        const auto build = split_dots(text.substr(plus + 1));
        if (!std::all_of(build.begin(), build.end(), is_identifier)) return std::nullopt;
        text = text.substr(0, plus);
    }
    Version version;
    if (const auto dash = text.find('-'); dash != std::string_view::npos) {
        version.prerelease = split_dots(text.substr(dash + 1));
        for (auto part : version.prerelease)
            if (!is_identifier(part) || (is_numeric(part) && !number(part))) return std::nullopt;
        text = text.substr(0, dash);
    }
    const auto core = split_dots(text);
    if (core.size() != 3) return std::nullopt;
    const auto major = number(core[0]), minor = number(core[1]), patch = number(core[2]);
    if (!major || !minor || !patch) return std::nullopt;
    version.major = *major;
    version.minor = *minor;
    version.patch = *patch;
    return version;
}

// Numeric identifiers rank below alphanumeric ones and compare as numbers.
int compare_identifier(std::string_view a, std::string_view b) {
    // With leading zeros excluded by parse, a shorter digit string is the smaller number, so "9"
    // ranks below "10".
    const bool a_numeric = is_numeric(a), b_numeric = is_numeric(b);
    if (a_numeric && b_numeric) {
        if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
        return a.compare(b);
    }
    if (a_numeric != b_numeric) return a_numeric ? -1 : 1;
    return a.compare(b);
}

int compare(const Version& a, const Version& b) {
    if (a.major != b.major) return a.major < b.major ? -1 : 1;
    if (a.minor != b.minor) return a.minor < b.minor ? -1 : 1;
    if (a.patch != b.patch) return a.patch < b.patch ? -1 : 1;
    // A pre-release ranks below its release.
    if (a.prerelease.empty() || b.prerelease.empty())
        return a.prerelease.empty() == b.prerelease.empty() ? 0 : (a.prerelease.empty() ? 1 : -1);
    // When all shared identifiers are equal, the longer list ranks higher: 1.0.0-alpha <
    // 1.0.0-alpha.1.
    const std::size_t shared = std::min(a.prerelease.size(), b.prerelease.size());
    for (std::size_t i = 0; i < shared; ++i)
        if (const int order = compare_identifier(a.prerelease[i], b.prerelease[i]); order != 0)
            return order < 0 ? -1 : 1;
    if (a.prerelease.size() == b.prerelease.size()) return 0;
    return a.prerelease.size() < b.prerelease.size() ? -1 : 1;
}

Version parse_or_throw(std::string_view text) {
    auto version = parse(text);
    if (!version) throw Error("Not a semantic version: " + std::string(text));
    return *version;
}

}  // namespace

// Equal versions give false, and a non-semantic version on either side throws Error.
bool version_newer(std::string_view candidate, std::string_view current) {
    return compare(parse_or_throw(candidate), parse_or_throw(current)) > 0;
}

// The two literals concatenate, giving for example "linux-x86_64". Any architecture not listed
// falls back to the armv7 suffix.
std::string_view target_key() {
#if defined(_WIN32)
#define SHELL_TARGET_OS "windows"
#elif defined(__APPLE__)
#define SHELL_TARGET_OS "darwin"
#else
#define SHELL_TARGET_OS "linux"
#endif
#if defined(__x86_64__) || defined(_M_X64)
    return SHELL_TARGET_OS "-x86_64";
#elif defined(__aarch64__) || defined(_M_ARM64)
    return SHELL_TARGET_OS "-aarch64";
#elif defined(__i386__) || defined(_M_IX86)
    return SHELL_TARGET_OS "-i686";
#else
    return SHELL_TARGET_OS "-armv7";
#endif
}

}  // namespace shell::updater
