#pragma once
// The IPC transport shared by the back ends: a call arrives as a POST request
// (base + percent-encoded command, "?id=<callback id>[&bytes=1]", the argument as the body),
// its reply goes back as the request's answer, and then a reply notice follows on the same
// ordered stream as events, so the bridge hands the page replies and events in host order.
#include <functional>
#include <string>
#include <string_view>

#include "shell/ipc.hpp"
#include "webview/ipc_request.hpp"

namespace shell {
class AppHandle;
}

namespace shell::webview {

struct HttpAnswer {
    int status = 200;
    std::string content_type;
    std::string body;
};

HttpAnswer http_answer(const ipc::Reply& reply);

// Notices, one JSON object each: a reply is ready for its call, or an event.
std::string reply_notice(std::string_view callback_id);
std::string event_notice(std::string_view event, std::string_view payload_json);

// A transport's side of one call. Both run on the UI thread, `answer` first.
struct IpcExchange {
    std::function<void(HttpAnswer)> answer;   // completes the request
    std::function<void(std::string)> notify;  // pushes a notice to the page
};

struct Caller {
    std::string origin;  // of the calling frame, as the request says it
    bool top_level = true;
    std::string window = "main";
};

// Hands the request's call to the application. Its reply, from whatever thread, is answered
// and noticed on the UI thread through the back end's post(); a call that is dropped without
// a reply is answered with an error, so the page is never left waiting.
void dispatch_ipc(AppHandle& app, std::string_view encoded_command, std::string_view query, std::string body,
                  Caller caller, IpcExchange exchange);

}  // namespace shell::webview
