/*
 * Parses, resolves and prints URLs through libcurl's URL API, each Url owning one CURLU handle
 * through Handle. Text is first cleaned by prepare and then set on the handle, after which the
 * host is lowercased. join works on a duplicate of the base handle, so the base is left unchanged.
 * Accessors read parts back through get_part.
 */
#include "shell/http_url.hpp"

#include <curl/curl.h>

#include <cctype>

namespace shell::http {
namespace {

// Lets a URL with a scheme this libcurl build does not support still be set.
constexpr unsigned kSetFlags = CURLU_NON_SUPPORT_SCHEME;

std::string get_part(CURLU* handle, CURLUPart part, unsigned flags = 0) {
    char* value = nullptr;
    // A missing part and a failed read both come back as an empty string.
    if (curl_url_get(handle, part, &value, flags) != CURLUE_OK || value == nullptr) return {};
    std::string text(value);
    curl_free(value);
    return text;
}

// Where the authority of `text` ends, or 0 when it has none ("scheme://" or "//" first).
std::size_t authority_end(std::string_view text) {
    std::size_t start;
    auto scheme_end = text.find("://");
    auto first_delimiter = text.find_first_of("/?#");
    if (scheme_end != std::string_view::npos && scheme_end < first_delimiter) {
        start = scheme_end + 3;
    } else if (text.starts_with("//")) {
        start = 2;
    } else {
        return 0;
    }
    auto end = text.find_first_of("/?#", start);
    return end == std::string_view::npos ? text.size() : end;
}

// Leading and trailing C0 controls and spaces go, tabs and line breaks inside go, and path,
// query and fragment get the percent-encoding a browser gives them.
std::string prepare(std::string_view text) {
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= 0x20) text.remove_prefix(1);
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= 0x20) text.remove_suffix(1);
    // Scheme and authority are never percent-encoded; with no authority (0), as for a relative
    // reference, every byte may be, so "a b" becomes "a%20b".
    const std::size_t keep_until = authority_end(text);
    std::string out;
    out.reserve(text.size());
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        // Tabs and line breaks are dropped everywhere, inside the authority too.
        if (byte == '\t' || byte == '\n' || byte == '\r') continue;
        const bool encode =
            i >= keep_until && (byte < 0x20 || byte == ' ' || byte == '"' || byte == '<' || byte == '>' || byte > 0x7E);
        if (encode) {
            out += '%';
            // Each byte is encoded on its own: 0xE9 gives "%E9", and a space gives "%20".
            out += kHex[byte >> 4];
            out += kHex[byte & 0xF];
        } else {
            out += static_cast<char>(byte);
        }
    }
    return out;
}

void lower_host(CURLU* handle) {
    std::string host = get_part(handle, CURLUPART_HOST);
    bool changed = false;
    for (char& c : host) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
            changed = true;
        }
    }
    // Only ASCII letters are lowered, and the host is set back only when one changed.
    if (changed) curl_url_set(handle, CURLUPART_HOST, host.c_str(), 0);
}

}  // namespace

struct Url::Handle {
    CURLU* url;
    explicit Handle(CURLU* u) : url(u) {}
    ~Handle() { curl_url_cleanup(url); }
};

Url::Url(std::unique_ptr<Handle> handle) : handle_(std::move(handle)) {}

Url::Url(std::string_view text) {
    auto handle = std::make_unique<Handle>(curl_url());
    const std::string prepared = prepare(text);
    // On failure handle_ stays unset and the new handle is freed by its unique_ptr.
    if (const CURLUcode code = curl_url_set(handle->url, CURLUPART_URL, prepared.c_str(), kSetFlags))
        throw UrlError(curl_url_strerror(code));
    lower_host(handle->url);
    handle_ = std::move(handle);
}

Url::Url(const Url& other) : handle_(std::make_unique<Handle>(curl_url_dup(other.handle_->url))) {}

Url& Url::operator=(const Url& other) {
    if (this != &other) handle_ = std::make_unique<Handle>(curl_url_dup(other.handle_->url));
    return *this;
}

Url::Url(Url&&) noexcept = default;
Url& Url::operator=(Url&&) noexcept = default;
Url::~Url() = default;

Url Url::join(std::string_view reference) const {
    auto handle = std::make_unique<Handle>(curl_url_dup(handle_->url));
    const std::string prepared = prepare(reference);
    if (const CURLUcode code = curl_url_set(handle->url, CURLUPART_URL, prepared.c_str(), kSetFlags))
        throw UrlError(curl_url_strerror(code));
    lower_host(handle->url);
    return Url(std::move(handle));
}

std::string Url::text() const { return get_part(handle_->url, CURLUPART_URL, CURLU_NO_DEFAULT_PORT); }

std::string Url::display() const { return without_credentials().text(); }

std::string Url::scheme() const {
    std::string scheme = get_part(handle_->url, CURLUPART_SCHEME);
    for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return scheme;
}

std::string Url::host() const { return get_part(handle_->url, CURLUPART_HOST); }

int Url::port() const {
    // An unset port reads as the scheme's default (443 for https); -1 only when no port is known.
    const std::string port = get_part(handle_->url, CURLUPART_PORT, CURLU_DEFAULT_PORT);
    return port.empty() ? -1 : std::stoi(port);
}

std::string Url::user() const { return get_part(handle_->url, CURLUPART_USER, CURLU_URLDECODE); }

std::string Url::password() const { return get_part(handle_->url, CURLUPART_PASSWORD, CURLU_URLDECODE); }

bool Url::has_credentials() const {
    return !get_part(handle_->url, CURLUPART_USER).empty() || !get_part(handle_->url, CURLUPART_PASSWORD).empty();
}

Url Url::without_credentials() const {
    auto handle = std::make_unique<Handle>(curl_url_dup(handle_->url));
    // A null value removes the part; display goes through here, so its text carries no
    // credentials.
    curl_url_set(handle->url, CURLUPART_USER, nullptr, 0);
    curl_url_set(handle->url, CURLUPART_PASSWORD, nullptr, 0);
    return Url(std::move(handle));
}

}  // namespace shell::http
