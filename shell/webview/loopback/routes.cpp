// The loopback server's requests: the bridge script, the notice stream, commands, local
// files, and the application's assets (HTML pages get the bridge as their first script).
#include <cstring>
#include <string_view>

#include "shell/app.hpp"
#include "shell/assets.hpp"
#include "webview/file_sender.hpp"
#include "webview/gobject_ref.hpp"
#include "webview/ipc_exchange.hpp"
#include "webview/local_files.hpp"
#include "webview/loopback/server_core.hpp"
#include "webview/loopback/token_gate.hpp"
#include "webview/request_gate.hpp"
#include "webview/soup_listen.hpp"

namespace shell::loopback {
namespace {

using webview::GRef;

constexpr std::string_view kBridgeTag = R"(<script src="/__shell/init.js"></script>)";
constexpr const char* kGoneKey = "shell-client-gone";
// A command's argument: a text file of up to 64 MiB, written out as JSON text, fits.
constexpr std::uint64_t kMaxCommandBody = std::uint64_t{128} << 20;

void respond(SoupServerMessage* message, int status, const char* content_type, std::string_view body) {
    soup_server_message_set_status(message, static_cast<guint>(status), nullptr);
    soup_server_message_set_response(message, content_type, SOUP_MEMORY_COPY, body.data(), body.size());
}

std::string request_header(SoupServerMessage* message, const char* name) {
    const char* value = soup_message_headers_get_one(soup_server_message_get_request_headers(message), name);
    return value ? value : "";
}

// Puts the bridge's script tag right after the opening head tag (or first, without one).
void insert_bridge(std::string& html) {
    std::size_t at = 0;
    for (std::size_t i = html.find('<'); i != std::string::npos; i = html.find('<', i + 1)) {
        if (g_ascii_strncasecmp(html.c_str() + i, "<head", 5) != 0) continue;
        char next = i + 5 < html.size() ? html[i + 5] : '>';
        if (next != '>' && next != ' ' && next != '\t' && next != '\n' && next != '\r') continue;
        auto close = html.find('>', i);
        if (close != std::string::npos) at = close + 1;
        break;
    }
    html.insert(at, kBridgeTag);
}

void serve_asset(ServerCore& core, SoupServerMessage* message, std::string_view path) {
    auto response = assets::serve(*core.app->context().assets, core.app->config().csp, path, core.origin);
    if (response.content_type.starts_with("text/html")) insert_bridge(response.body);
    SoupMessageHeaders* headers = soup_server_message_get_response_headers(message);
    for (const auto& [name, value] : response.headers)
        soup_message_headers_replace(headers, name.c_str(), value.c_str());
    soup_message_headers_replace(headers, "Cache-Control", "no-store");
    respond(message, response.status, response.content_type.c_str(), response.body);
}

void mark_finished(SoupServerMessage* message, gpointer) {
    g_object_set_data(G_OBJECT(message), kGoneKey, GINT_TO_POINTER(1));
}

void serve_command(ServerCore& core, SoupServerMessage* message, std::string_view encoded_command) {
    if (std::strcmp(soup_server_message_get_method(message), "POST") != 0) {
        respond(message, 405, "text/plain", "Method Not Allowed");
        return;
    }
    GBytes* body = soup_message_body_flatten(soup_server_message_get_request_body(message));
    gsize size = 0;
    const auto* data = static_cast<const char*>(g_bytes_get_data(body, &size));
    std::string text(data ? data : "", size);
    g_bytes_unref(body);
    const char* query = g_uri_get_query(soup_server_message_get_uri(message));

    webview::Caller caller;
    // The browser sets Origin on every POST; a frame of another origin is refused by it.
    caller.origin = request_header(message, "Origin");
    caller.top_level = webview::from_top_frame(query ? query : "", core.frame_key);
    caller.window = core.windows.empty() ? "" : core.windows.front()->label();
    webview::IpcExchange exchange;
    exchange.answer = [message = GRef<SoupServerMessage>::share(message)](webview::HttpAnswer answer) {
        // A page that went away before its reply has nothing left to answer.
        if (g_object_get_data(G_OBJECT(message.get()), kGoneKey)) return;
        soup_message_headers_replace(soup_server_message_get_response_headers(message.get()), "Cache-Control",
                                     "no-store");
        respond(message.get(), answer.status, answer.content_type.c_str(), answer.body);
        soup_server_message_unpause(message.get());
    };
    exchange.notify = [&core](std::string notice) { core.notices.send(notice); };
    g_signal_connect(message, "finished", G_CALLBACK(mark_finished), nullptr);
    soup_server_message_pause(message);
    webview::dispatch_ipc(*core.app, encoded_command, query ? query : "", std::move(text), std::move(caller),
                          std::move(exchange));
}

}  // namespace

void screen_request(ServerCore& core, SoupServerMessage* message, GHashTable* query) {
    if (!admit(core, message, query)) return;
    const std::string_view path = g_uri_get_path(soup_server_message_get_uri(message));
    const bool command = path.starts_with(kIpcPrefix);
    if (!webview::body_within(message, command ? kMaxCommandBody : 0)) return;
    // The event stream stays silent between notices; a command may run for long.
    if (command || path == kNoticePath) webview::keep_open_while_silent(core.server, message);
}

void handle_request(ServerCore& core, SoupServerMessage* message) {
    const std::string_view path = g_uri_get_path(soup_server_message_get_uri(message));
    if (path == kBridgePath) {
        // Run as a script only: a page's fetch() could read the frame key out of the text.
        if (request_header(message, "Sec-Fetch-Dest") != "script") {
            respond(message, 403, "text/plain", "Forbidden");
            return;
        }
        soup_message_headers_replace(soup_server_message_get_response_headers(message), "Cache-Control", "no-store");
        respond(message, 200, "text/javascript", core.prelude);
    } else if (path == kNoticePath) {
        core.stream.add(core.server, message);
    } else if (path.starts_with(kIpcPrefix)) {
        serve_command(core, message, path.substr(kIpcPrefix.size()));
    } else if (path.starts_with(kFilePrefix)) {
        webview::serve_local_file(message, [&core, encoded = std::string(path.substr(kFilePrefix.size())),
                                            range = request_header(message, "Range")] {
            return webview::open_local_file(core.file_scope, encoded, range, core.origin);
        });
    } else {
        serve_asset(core, message, path);
    }
}

}  // namespace shell::loopback
