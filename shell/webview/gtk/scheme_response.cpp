/*
 * Completes a WebKit scheme request from a status, headers and either a stream or an in-memory
 * body. finish_with_body wraps its string in a memory stream and passes it on to
 * finish_with_stream. That function builds the response and sets its status, headers and content
 * type, then finishes the request.
 */
#include "webview/gtk/scheme_response.hpp"

#include "shell/http.hpp"
#include "webview/gobject_ref.hpp"

namespace shell::gtk {

using webview::GRef;

void finish_with_stream(WebKitURISchemeRequest* request, int status, const Headers& headers, GInputStream* stream,
                        std::int64_t length) {
    // The caller's reference to the stream is dropped on return; the response keeps its own from
    // creation.
    auto owned_stream = GRef<GInputStream>::adopt(stream);
    auto response = GRef<WebKitURISchemeResponse>::adopt(webkit_uri_scheme_response_new(stream, length));
    webkit_uri_scheme_response_set_status(response.get(), static_cast<guint>(status),
                                          std::string(http::reason_phrase(status)).c_str());
    SoupMessageHeaders* soup_headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    for (const auto& [name, value] : headers) soup_message_headers_replace(soup_headers, name.c_str(), value.c_str());
    // The headers replace the response's own, so the content type goes in both.
    if (auto type = headers.find("Content-Type"); type != headers.end())
        webkit_uri_scheme_response_set_content_type(response.get(), type->second.c_str());
    webkit_uri_scheme_response_set_http_headers(response.get(), soup_headers);  // takes the headers
    webkit_uri_scheme_request_finish_with_response(request, response.get());
}

void finish_with_body(WebKitURISchemeRequest* request, int status, const Headers& headers, std::string body) {
    const auto length = static_cast<std::int64_t>(body.size());
    // Moved to the heap so its bytes stay where GBytes points until the free function deletes the
    // string with the last reference.
    auto* owned = new std::string(std::move(body));
    GBytes* bytes = g_bytes_new_with_free_func(
        owned->data(), owned->size(), [](gpointer text) { delete static_cast<std::string*>(text); }, owned);
    GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
    // The memory stream holds its own reference to the bytes.
    g_bytes_unref(bytes);
    finish_with_stream(request, status, headers, stream, length);
}

}  // namespace shell::gtk
