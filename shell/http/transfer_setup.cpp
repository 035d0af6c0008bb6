#include <climits>

#include "http/root_certificates.hpp"
#include "http/transfer.hpp"

namespace shell::http::detail {
namespace {

bool has_header(const Transfer& transfer, std::string_view name) {
    for (const auto& header : transfer.headers)
        if (header_name_equals(header.name, name)) return true;
    return false;
}

curl_slist* header_list(const Transfer& transfer) {
    curl_slist* list = nullptr;
    for (const auto& header : transfer.headers) {
        // curl's spelling of a header with an empty value is "Name;".
        const std::string line = header.value.empty() ? header.name + ";" : header.name + ": " + header.value;
        list = curl_slist_append(list, line.c_str());
    }
    // Sent as the caller gave it: no 100-continue round trip, no invented content type.
    list = curl_slist_append(list, "Expect:");
    if (!transfer.body.empty() && !has_header(transfer, "Content-Type"))
        list = curl_slist_append(list, "Content-Type:");
    return list;
}

// A proxy spoken to over TLS ("https://host:port"); one without a scheme is plain http.
bool is_https_proxy(const std::string& proxy) {
    if (proxy.empty()) return false;
    try {
        return Url(proxy).scheme() == "https";
    } catch (const UrlError&) {
        return false;
    }
}

void set_method(CURL* easy, const Transfer& transfer) {
    if (transfer.method == "GET" && transfer.body.empty()) {
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
        return;
    }
    if (transfer.method == "HEAD") {
        curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
        return;
    }
    if (!transfer.body.empty() || transfer.method == "POST") {
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(transfer.body.size()));
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, transfer.body.data());
    }
    if (transfer.method != "POST") curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, transfer.method.c_str());
}

}  // namespace

void configure_easy(Transfer& transfer) {
    if (transfer.easy == nullptr) {
        transfer.easy = curl_easy_init();
    } else {
        curl_easy_reset(transfer.easy);
    }
    if (transfer.header_list != nullptr) curl_slist_free_all(transfer.header_list);
    CURL* easy = transfer.easy;
    const std::string url = transfer.url.text();
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_PRIVATE, &transfer);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    const char* protocols = transfer.https_only ? "https" : "http,https";
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, protocols);
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, protocols);
    // Redirects are followed here, hop by hop, so that credentials stay with their host.
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
    // Fewer, larger deliveries: a segment arrives in a handful of callbacks.
    curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, static_cast<long>(transfer.piece_size));
    // No limit unless the client sets one: curl's built-in connect limit is lifted too.
    const auto& settings = *transfer.settings;
    const auto connect_ms = settings.connect_timeout.count();
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS,
                     connect_ms > 0 ? static_cast<long>(connect_ms) : static_cast<long>(INT_MAX));
    // libcurl does not measure a paused transfer.
    if (transfer.rate_floor) {
        curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, static_cast<long>(transfer.rate_floor->bytes_per_second));
        curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, static_cast<long>(transfer.rate_floor->window.count()));
    } else if (settings.silence_limit.count() > 0) {
        // Silence: below one byte a second for the whole limit.
        curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME,
                         static_cast<long>((settings.silence_limit.count() + 999) / 1000));
    }

    // The roots only where TLS is spoken: libcurl copies a set blob (the whole bundle) into
    // every connection it sets up or looks up for reuse, and keeps the copy in each cached one.
    const std::string scheme = transfer.url.scheme();
    const std::string& proxy = transfer.settings->proxy.for_scheme(scheme);
    const std::string_view roots = root_certificates();
    curl_blob blob{const_cast<char*>(roots.data()), roots.size(), CURL_BLOB_NOCOPY};
    if (scheme == "https") curl_easy_setopt(easy, CURLOPT_CAINFO_BLOB, &blob);
    if (is_https_proxy(proxy)) curl_easy_setopt(easy, CURLOPT_PROXY_CAINFO_BLOB, &blob);
    curl_easy_setopt(easy, CURLOPT_CAPATH, nullptr);
    curl_easy_setopt(easy, CURLOPT_CAINFO, nullptr);

    curl_easy_setopt(easy, CURLOPT_PROXY, proxy.c_str());
    curl_easy_setopt(easy, CURLOPT_NOPROXY, transfer.settings->proxy.no_proxy.c_str());

    if (transfer.decompress) curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "gzip, deflate");
    set_method(easy, transfer);
    transfer.header_list = header_list(transfer);
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer.header_list);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, on_header_line);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &transfer);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, on_body_data);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
}

void release_easy(Transfer& transfer) {
    if (transfer.easy != nullptr) curl_easy_cleanup(transfer.easy);
    if (transfer.header_list != nullptr) curl_slist_free_all(transfer.header_list);
    transfer.easy = nullptr;
    transfer.header_list = nullptr;
}

}  // namespace shell::http::detail
