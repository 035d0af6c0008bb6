#include "shell/mask_credentials.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>
#include <vector>

#include "core/percent_decode.hpp"

namespace shell {
namespace {

constexpr std::string_view kMask = "***";

constexpr std::array<std::string_view, 26> kCredentialNames = {
    "u",       "user",   "username", "usr",          "login",      "p",       "pass",       "password", "passwd",
    "pwd",     "pw",     "token",    "access_token", "play_token", "auth",    "auth_token", "mac",      "key",
    "api_key", "apikey", "secret",   "sig",          "signature",  "session", "sessionid",  "sid"};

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

bool is_number(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(),
                                        [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; });
}

// A live stream id as the panels' M3U exports write it last in /<user>/<password>/<stream id>:
// a number, bare or as .ts or .m3u8, or a name as .ts (1234, 1234.m3u8, abc.ts). Under a path
// prefix only a bare number: a name as .ts there is as likely a segment of a stream
// (/tv/hls/ch1/seg-5.ts).
bool is_stream_id(std::string_view segment, bool prefixed) {
    const auto dot = segment.find('.');
    const std::string_view stem = segment.substr(0, dot);
    if (dot == std::string_view::npos) return is_number(stem);
    if (prefixed || stem.empty() || segment.find('.', dot + 1) != std::string_view::npos) return false;
    const std::string extension = lower(segment.substr(dot + 1));
    return extension == "ts" || (extension == "m3u8" && is_number(stem));
}

// Where the two names of an Xtream stream path stand: /<kind>/<user>/<password>/<rest>, or
// [/<prefix>]/<user>/<password>/<stream id> as the panels' M3U exports write live channels;
// npos if none.
std::size_t stream_names_at(const std::vector<std::string_view>& segments) {
    for (std::size_t i = 0; i + 3 < segments.size(); ++i)
        if (is_one_of(segments[i], kStreamKinds)) return i + 1;
    if (segments.size() < 4 || !segments[0].empty()) return std::string_view::npos;
    const std::size_t names = segments.size() - 3;
    if (!segments[names].empty() && !segments[names + 1].empty() && is_stream_id(segments[names + 2], names > 1))
        return names;
    return std::string_view::npos;
}

std::string mask_stream_path(std::string_view path) {
    auto segments = split(path, '/');
    if (const std::size_t names = stream_names_at(segments); names != std::string_view::npos) {
        segments[names] = kMask;
        segments[names + 1] = kMask;
    }
    return join(segments, '/');
}

// A parameter's name as written, "+" for a space and percent-escapes decoded.
std::string parameter_name(std::string_view raw) {
    std::string name(raw);
    std::replace(name.begin(), name.end(), '+', ' ');
    return percent_decode(name);
}

// Whether a "name=value" pair of a query or fragment carries a secret; `equals` is where "=" is.
bool is_secret_pair(std::string_view pair, std::size_t& equals) {
    equals = pair.find('=');
    return equals != std::string_view::npos &&
           is_one_of(trim(parameter_name(pair.substr(0, equals))), kCredentialNames);
}

// The "name=value" pairs of a query or fragment: parted by "&", or by ";" where another pair
// follows (the older separator, and the "&amp;" of an address copied out of HTML). A ";" with no
// "=" after it belongs to the value before it.
std::vector<std::string_view> pairs_of(std::string_view text) {
    std::vector<std::string_view> pairs;
    for (const std::string_view piece : split(text, '&')) {
        std::size_t start = 0;
        std::size_t at = 0;
        for (const std::string_view part : split(piece, ';')) {
            if (at > 0 && part.find('=') != std::string_view::npos) {
                pairs.push_back(piece.substr(start, at - 1 - start));
                start = at;
            }
            at += part.size() + 1;
        }
        pairs.push_back(piece.substr(start));
    }
    return pairs;
}

std::string mask_query(std::string_view query) {
    std::string masked;
    const char* copied = query.data();
    for (const std::string_view pair : pairs_of(query)) {
        std::size_t equals = 0;
        if (!is_secret_pair(pair, equals)) continue;
        masked.append(copied, pair.data() + equals + 1);
        masked += kMask;
        copied = pair.data() + pair.size();
    }
    masked.append(copied, query.data() + query.size());
    return masked;
}

// A URL cut where its secrets may stand; the query and fragment without their "?" and "#".
struct UrlParts {
    std::string_view scheme;  // up to and with "://"
    std::string_view authority;
    std::string_view path;
    std::optional<std::string_view> query;
    std::optional<std::string_view> fragment;
};

std::optional<UrlParts> split_url(std::string_view url) {
    const auto separator = url.find("://");
    if (separator == std::string_view::npos || separator == 0 || !is_alpha(url.front()) ||
        !std::all_of(url.begin(), url.begin() + static_cast<std::ptrdiff_t>(separator), is_scheme_char))
        return std::nullopt;
    UrlParts parts;
    parts.scheme = url.substr(0, separator + 3);
    std::string_view rest = url.substr(separator + 3);
    if (const auto hash = rest.find('#'); hash != std::string_view::npos) {
        parts.fragment = rest.substr(hash + 1);
        rest = rest.substr(0, hash);
    }
    if (const auto question = rest.find('?'); question != std::string_view::npos) {
        parts.query = rest.substr(question + 1);
        rest = rest.substr(0, question);
    }
    const auto slash = rest.find('/');
    parts.authority = rest.substr(0, slash);
    parts.path = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
    return parts;
}

void add_secret(std::vector<std::string>& secrets, std::string_view raw) {
    if (!raw.empty()) secrets.push_back(percent_decode(raw));
}

void add_pair_secrets(std::vector<std::string>& secrets, std::optional<std::string_view> pairs) {
    if (!pairs) return;
    for (const std::string_view pair : pairs_of(*pairs)) {
        std::size_t equals = 0;
        if (is_secret_pair(pair, equals)) {
            std::string value(pair.substr(equals + 1));
            std::replace(value.begin(), value.end(), '+', ' ');
            add_secret(secrets, value);
        }
    }
}

// The forms of the known secrets to look for; secrets shorter than
// kShortestKnownSecret are left to the masking by place, as they would mask common words.
std::vector<std::string> secret_forms(std::span<const std::string> secrets) {
    std::vector<std::string> forms;
    for (const std::string& secret : secrets) {
        if (secret.size() < kShortestKnownSecret) continue;
        forms.push_back(secret);
        forms.push_back(percent_encode_component(secret));
    }
    return forms;
}

bool is_word_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }

// Whether `form` stands at `at` on its own: not glued to a letter or digit on a side where it
// begins or ends with one ("user" in "username" is a word, not the secret).
bool stands_alone(std::string_view text, std::size_t at, std::string_view form) {
    if (!text.substr(at).starts_with(form)) return false;
    const std::size_t end = at + form.size();
    if (is_word_char(form.front()) && at > 0 && is_word_char(text[at - 1])) return false;
    return !(is_word_char(form.back()) && end < text.size() && is_word_char(text[end]));
}

// The text with every occurrence of one of `forms` that stands alone masked, a run of hidden
// characters by one mask. Every occurrence is found before any is masked: read left to right,
// a short secret that matched where a longer one begins ("p=s%" in "p=s%20secret") would have
// left the rest of the longer one shown.
std::string mask_known(std::string_view text, const std::vector<std::string>& forms) {
    if (forms.empty()) return std::string(text);
    std::vector<bool> hidden(text.size(), false);
    for (const std::string& form : forms)
        for (auto at = text.find(form); at != std::string_view::npos; at = text.find(form, at + 1))
            if (stands_alone(text, at, form))
                std::fill_n(hidden.begin() + static_cast<std::ptrdiff_t>(at), form.size(), true);
    std::string out;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (!hidden[at])
            out += text[at];
        else if (at == 0 || !hidden[at - 1])
            out += kMask;
    }
    return out;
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

// The text with every URL in it masked as mask_credentials does.
std::string mask_urls_in_text(std::string_view text) {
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

}  // namespace

std::string mask_credentials(std::string_view url) {
    const std::optional<UrlParts> parts = split_url(url);
    if (!parts) return std::string(url);
    std::string masked(parts->scheme);
    masked += mask_user_info(parts->authority);
    masked += mask_stream_path(parts->path);
    if (parts->query) masked += "?" + mask_query(*parts->query);
    // A fragment may carry parameters too (#password=…).
    if (parts->fragment) masked += "#" + mask_query(*parts->fragment);
    return masked;
}

std::vector<std::string> credentials_in(std::string_view url) {
    std::vector<std::string> secrets;
    const std::optional<UrlParts> parts = split_url(url);
    if (!parts) return secrets;
    if (const auto at = parts->authority.rfind('@'); at != std::string_view::npos) {
        const std::string_view user_info = parts->authority.substr(0, at);
        const auto colon = user_info.find(':');
        add_secret(secrets, user_info.substr(0, colon));
        if (colon != std::string_view::npos) add_secret(secrets, user_info.substr(colon + 1));
    }
    const auto segments = split(parts->path, '/');
    if (const std::size_t names = stream_names_at(segments); names != std::string_view::npos) {
        add_secret(secrets, segments[names]);
        add_secret(secrets, segments[names + 1]);
    }
    add_pair_secrets(secrets, parts->query);
    add_pair_secrets(secrets, parts->fragment);
    return secrets;
}

std::string mask_credentials_in_text(std::string_view text, std::span<const std::string> secrets) {
    // The known secrets first and whole: a URL in a text ends at a quote or bracket, which a
    // password may hold, and masking by place would leave the rest of it for no form to match.
    return mask_urls_in_text(mask_known(text, secret_forms(secrets)));
}

}  // namespace shell
