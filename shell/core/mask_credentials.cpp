#include "shell/mask_credentials.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <vector>

#include "core/percent_decode.hpp"

namespace shell {
namespace {

constexpr std::string_view kMask = "***";

constexpr std::array<std::string_view, 21> kCredentialNames = {
    "user",   "username",     "login", "pass",       "password", "passwd",    "pwd",
    "token",  "access_token", "auth",  "auth_token", "mac",      "key",       "api_key",
    "apikey", "secret",       "sig",   "signature",  "session",  "sessionid", "sid"};

// Stream paths of an Xtream Codes panel: /<kind>/<user>/<password>/<rest>.
constexpr std::array<std::string_view, 4> kStreamKinds = {"live", "movie", "series", "timeshift"};

bool is_alpha(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }
bool is_scheme_char(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '+' || c == '.' || c == '-';
}

std::string lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool is_one_of(std::string_view name, const auto& names) {
    const std::string lowered = lower(name);
    return std::find(names.begin(), names.end(), lowered) != names.end();
}

std::string_view trim(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    return text;
}

std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    for (std::size_t start = 0;;) {
        const auto end = text.find(separator, start);
        parts.push_back(text.substr(start, end - start));
        if (end == std::string_view::npos) return parts;
        start = end + 1;
    }
}

std::string join(const std::vector<std::string_view>& parts, char separator) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) out += separator;
        out += parts[i];
    }
    return out;
}

std::string mask_user_info(std::string_view authority) {
    const auto at = authority.rfind('@');
    if (at == std::string_view::npos) return std::string(authority);
    return std::string(kMask) + std::string(authority.substr(at));
}

std::string mask_stream_path(std::string_view path) {
    auto segments = split(path, '/');
    for (std::size_t i = 0; i + 3 < segments.size(); ++i) {
        if (!is_one_of(segments[i], kStreamKinds)) continue;
        segments[i + 1] = kMask;
        segments[i + 2] = kMask;
        break;
    }
    return join(segments, '/');
}

// A parameter's name as written, "+" for a space and percent-escapes decoded.
std::string parameter_name(std::string_view raw) {
    std::string name(raw);
    std::replace(name.begin(), name.end(), '+', ' ');
    return percent_decode(name);
}

std::string mask_query(std::string_view query) {
    std::string masked;
    bool first = true;
    for (const std::string_view pair : split(query, '&')) {
        if (!first) masked += '&';
        first = false;
        const auto equals = pair.find('=');
        const bool secret = equals != std::string_view::npos &&
                            is_one_of(trim(parameter_name(pair.substr(0, equals))), kCredentialNames);
        masked += secret ? std::string(pair.substr(0, equals + 1)) + std::string(kMask) : std::string(pair);
    }
    return masked;
}

// Where the URL's scheme starts when "://" stands at `separator`: a letter, then letters,
// digits, "+", "." or "-"; npos when there is none. Whatever comes before is left as words.
std::size_t scheme_start(std::string_view text, std::size_t separator) {
    std::size_t start = separator;
    while (start > 0 && is_scheme_char(text[start - 1])) --start;
    while (start < separator && !is_alpha(text[start])) ++start;
    return start < separator ? start : std::string_view::npos;
}

bool ends_url_in_text(char c) {
    return std::isspace(static_cast<unsigned char>(c)) != 0 || c == '"' || c == '\'' || c == '<' || c == '>' ||
           c == '(' || c == ')';
}

}  // namespace

std::string mask_credentials(std::string_view url) {
    const auto separator = url.find("://");
    if (separator == std::string_view::npos || separator == 0 || !is_alpha(url.front()) ||
        !std::all_of(url.begin(), url.begin() + static_cast<std::ptrdiff_t>(separator), is_scheme_char))
        return std::string(url);
    const std::string_view scheme = url.substr(0, separator + 3);
    std::string_view rest = url.substr(separator + 3);
    std::string_view fragment;
    if (const auto hash = rest.find('#'); hash != std::string_view::npos) {
        fragment = rest.substr(hash);
        rest = rest.substr(0, hash);
    }
    std::string_view query;
    const auto question = rest.find('?');
    if (question != std::string_view::npos) {
        query = rest.substr(question + 1);
        rest = rest.substr(0, question);
    }
    const auto slash = rest.find('/');
    const std::string_view authority = rest.substr(0, slash);
    const std::string_view path = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);

    std::string masked(scheme);
    masked += mask_user_info(authority);
    masked += mask_stream_path(path);
    if (question != std::string_view::npos) masked += "?" + mask_query(query);
    masked += fragment;
    return masked;
}

std::string mask_credentials_in_text(std::string_view text) {
    std::string out;
    std::size_t copied = 0;
    for (std::size_t separator = text.find("://"); separator != std::string_view::npos;) {
        const std::size_t start = scheme_start(text, separator);
        std::size_t end = separator + 3;
        while (end < text.size() && !ends_url_in_text(text[end])) ++end;
        if (start == std::string_view::npos || end == separator + 3) {
            separator = text.find("://", separator + 3);
            continue;
        }
        out += text.substr(copied, start - copied);
        out += mask_credentials(text.substr(start, end - start));
        copied = end;
        separator = text.find("://", end);
    }
    out += text.substr(copied);
    return out;
}

}  // namespace shell
