/*
 * Sets up the web context the windows share and answers its two schemes. The application scheme
 * serves the asset store's response for any path. The IPC scheme accepts only POST and builds a
 * Caller from the Origin header, the frame key in the query and the label of the window owning the
 * view. It hands the body to dispatch_ipc with callbacks that finish the request and push notices
 * back to that view.
 */
#include "webview/gtk/schemes.hpp"

#include "shell/app.hpp"
#include "shell/assets.hpp"
#include "webview/gobject_ref.hpp"
#include "webview/gtk/backend_core.hpp"
#include "webview/gtk/main_window.hpp"
#include "webview/gtk/scheme_response.hpp"
#include "webview/ipc_exchange.hpp"

namespace shell::gtk {
namespace {

using webview::GRef;

// Returns an empty string both when the request has no headers and when the name is missing, so
// absence and an empty value look alike.
std::string header(WebKitURISchemeRequest* request, const char* name) {
    SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request);
    const char* value = headers ? soup_message_headers_get_one(headers, name) : nullptr;
    return value ? value : "";
}

// Reads the whole body synchronously in 16 KiB chunks; a missing stream gives an empty body, and a
// read error ends the loop, keeping what was read so far.
std::string read_body(WebKitURISchemeRequest* request) {
    auto stream = GRef<GInputStream>::adopt(webkit_uri_scheme_request_get_http_body(request));
    std::string body;
    if (!stream) return body;
    char buffer[16384];
    gssize read;
    while ((read = g_input_stream_read(stream.get(), buffer, sizeof buffer, nullptr, nullptr)) > 0)
        body.append(buffer, static_cast<std::size_t>(read));
    return body;
}

void on_app_request(WebKitURISchemeRequest* request, gpointer data) {
    auto& core = *static_cast<BackendCore*>(data);
    const auto& config = core.app->config();
    auto address = webview::split_address(webkit_uri_scheme_request_get_uri(request));
    auto response = assets::serve(*core.app->context().assets, config.csp, address.path, core.origin);
    // finish_with_stream sets the content type only from the headers, so it is copied there.
    response.headers["Content-Type"] = response.content_type;
    finish_with_body(request, response.status, response.headers, std::move(response.body));
}

void on_ipc_request(WebKitURISchemeRequest* request, gpointer data) {
    auto& core = *static_cast<BackendCore*>(data);
    const Headers cors = {{"Access-Control-Allow-Origin", core.origin}};
    if (std::string_view(webkit_uri_scheme_request_get_http_method(request)) != "POST") {
        finish_with_body(request, 405, {{"Content-Type", "text/plain"}, {"Allow", "POST"}}, "Method Not Allowed");
        return;
    }
    WebKitWebView* view = webkit_uri_scheme_request_get_web_view(request);
    // Null when the view belongs to no window; the caller's window label is then empty.
    const MainWindow* window = core.window_of(view);
    auto address = webview::split_address(webkit_uri_scheme_request_get_uri(request));

    webview::Caller caller;
    // The engine sets Origin on every request of this kind; a page cannot forge it.
    caller.origin = header(request, "Origin");
    // The bridge is injected into the top frame only; a call without its key came from elsewhere.
    caller.top_level = webview::from_top_frame(address.query, core.frame_key);
    caller.window = window ? window->label() : "";
    webview::IpcExchange exchange;
    // The request is held by a shared reference so the answer can come after this handler returns;
    // each answer carries the CORS origin header.
    exchange.answer = [request = GRef<WebKitURISchemeRequest>::share(request), cors](webview::HttpAnswer answer) {
        Headers headers = cors;
        headers["Content-Type"] = answer.content_type;
        finish_with_body(request.get(), answer.status, headers, std::move(answer.body));
    };
    exchange.notify = [&core, view = GRef<WebKitWebView>::share(view)](std::string notice) {
        core.push_reply(view.get(), notice);
    };
    // The path's first character, the slash after the host, is dropped before dispatch.
    webview::dispatch_ipc(*core.app, address.path.substr(1), address.query, read_body(request), std::move(caller),
                          std::move(exchange));
}

}  // namespace

WebKitWebContext* create_web_context(BackendCore& core, const Config& config) {
    const auto folder = app_local_data_dir(config.identity) / "webview";
    auto manager = GRef<WebKitWebsiteDataManager>::adopt(webkit_website_data_manager_new(
        "base-data-directory", (folder / "data").c_str(), "base-cache-directory", (folder / "cache").c_str(), nullptr));
    // The context holds the data manager; the local reference ends with the function.
    WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(manager.get());
    // The document-viewer model keeps no memory or disk cache of HTTP resources.
    webkit_web_context_set_cache_model(context, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);

    // The handlers get the core by address with no destroy function, so the core must outlive the
    // context.
    webkit_web_context_register_uri_scheme(context, core.app_scheme.c_str(), on_app_request, &core, nullptr);
    webkit_web_context_register_uri_scheme(context, kIpcScheme, on_ipc_request, &core, nullptr);
    // Secure, so the page is a secure context (crypto.subtle, randomUUID, storage); the
    // bridge's scheme takes part in CORS so the page can read its answers.
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
    webkit_security_manager_register_uri_scheme_as_secure(security, core.app_scheme.c_str());
    webkit_security_manager_register_uri_scheme_as_secure(security, kIpcScheme);
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kIpcScheme);
    return context;
}

}  // namespace shell::gtk
