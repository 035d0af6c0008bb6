/*
 * Turns one page request into an application call and routes its single reply back. dispatch_ipc
 * parses the callback id, command and payload, and a parse failure is answered at once with an
 * error. Otherwise a shared PendingReply sits behind the call's ReplyChannel, and whichever comes
 * first, the handler's reply or the loss of the last channel copy, fires the one answer. That
 * answer is posted through the back end to complete the HTTP request and then push the reply
 * notice.
 */
#include "webview/ipc_exchange.hpp"

#include <atomic>
#include <memory>

#include "shell/app.hpp"
#include "shell/error.hpp"

namespace shell::webview {
namespace {

// The shared end of a call's responder: answers once, on the UI thread. When the call goes
// away unanswered, its last copy answers with an error.
class PendingReply {
public:
    PendingReply(WebviewBackend* backend, std::string callback_id, IpcExchange exchange)
        : backend_(backend), callback_id_(std::move(callback_id)), exchange_(std::move(exchange)) {}
    PendingReply(const PendingReply&) = delete;
    PendingReply& operator=(const PendingReply&) = delete;
    ~PendingReply() {
        if (!answered_.exchange(true)) deliver(ipc::Reply::error("IPC call was dropped without a reply"));
    }

    void answer(ipc::Reply reply) {
        // exchange(true) makes answer() and the destructor exclusive: whichever sets the flag
        // first delivers, and every later attempt does nothing.
        if (!answered_.exchange(true)) deliver(std::move(reply));
    }

private:
    void deliver(ipc::Reply reply) {
        if (!backend_) return;
        // The task copies the exchange and id because it runs later, possibly after this object is
        // destroyed; the request is completed before the notice goes out.
        backend_->post([exchange = exchange_, id = callback_id_, reply = std::move(reply)] {
            exchange.answer(http_answer(reply));
            exchange.notify(reply_notice(id));
        });
    }

    WebviewBackend* backend_;
    std::string callback_id_;
    IpcExchange exchange_;
    std::atomic<bool> answered_{false};
};

}  // namespace

HttpAnswer http_answer(const ipc::Reply& reply) {
    // A failed reply maps to 400 and a successful one to 200; a binary reply is labelled as raw
    // bytes, anything else as JSON.
    return HttpAnswer{reply.ok ? 200 : 400, reply.binary ? "application/octet-stream" : "application/json", reply.body};
}

std::string reply_notice(std::string_view callback_id) {
    return R"({"kind":"reply","id":)" + ipc::text_to_json(callback_id) + "}";
}

std::string event_notice(std::string_view event, std::string_view payload_json) {
    std::string notice = R"({"kind":"event","event":)" + ipc::text_to_json(event) + R"(,"payload":)";
    // An empty payload becomes JSON null, so the notice stays valid JSON.
    notice += payload_json.empty() ? std::string_view("null") : payload_json;
    notice += "}";
    return notice;
}

void dispatch_ipc(AppHandle& app, std::string_view encoded_command, std::string_view query, std::string body,
                  Caller caller, IpcExchange exchange) {
    std::string callback_id;
    std::string command;
    ipc::Payload payload;
    try {
        // The id is read first so that when the command or payload is bad, the error reply can
        // still name its call; if the id itself is missing, the notice carries an empty id.
        callback_id = read_callback_id(query);
        command = read_command(encoded_command);
        payload = read_payload(query, std::move(body));
    } catch (const Error& error) {
        // A temporary answers and is destroyed at once; its destructor finds the flag set and
        // sends nothing more.
        PendingReply(app.backend(), std::move(callback_id), std::move(exchange))
            .answer(ipc::Reply::error(error.what()));
        return;
    }
    auto pending = std::make_shared<PendingReply>(app.backend(), std::move(callback_id), std::move(exchange));
    ipc::Call call{
        .command = std::move(command),
        .payload = std::move(payload),
        .origin = std::move(caller.origin),
        .top_level = caller.top_level,
        .window = std::move(caller.window),
        .scope = nullptr,
        .app = app.shared_from_this(),
        .reply = ipc::ReplyChannel([pending](ipc::Reply reply) { pending->answer(std::move(reply)); }),
    };
    app.dispatch(std::move(call));
}

}  // namespace shell::webview
