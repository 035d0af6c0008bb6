#include "webview/loopback/notice_stream.hpp"

#include <algorithm>
#include <string_view>

#include "webview/peer_watch.hpp"

namespace shell::loopback {
namespace {

void send(SoupServerMessage* message, std::string_view text) {
    soup_message_body_append(soup_server_message_get_response_body(message), SOUP_MEMORY_COPY, text.data(),
                             text.size());
    soup_server_message_unpause(message);
}

}  // namespace

void NoticeStream::add(SoupServer* server, SoupServerMessage* message) {
    SoupMessageHeaders* headers = soup_server_message_get_response_headers(message);
    soup_message_headers_set_encoding(headers, SOUP_ENCODING_CHUNKED);
    soup_message_headers_replace(headers, "Content-Type", "text/event-stream");
    soup_message_headers_replace(headers, "Cache-Control", "no-store");
    soup_server_message_set_status(message, 200, nullptr);
    soup_message_body_set_accumulate(soup_server_message_get_response_body(message), FALSE);
    pages_.push_back(static_cast<SoupServerMessage*>(g_object_ref(message)));
    g_signal_connect(message, "finished", G_CALLBACK(on_finished), this);
    // A page that goes away frees its connection at once, not at the next notice.
    webview::watch_reader(server, message, [this, message] {
        if (forget(message)) webview::drop_connection(message);
    });
    // A first comment gets the head out, so the page knows the stream is open.
    send(message, ": open\n\n");
}

void NoticeStream::broadcast(const std::string& batch) {
    // One "data:" line per line of the batch; the page joins them again.
    std::string event;
    std::string_view rest = batch;
    while (true) {
        auto end = rest.find('\n');
        event += "data: ";
        event += rest.substr(0, end);
        event += "\n";
        if (end == std::string_view::npos) break;
        rest.remove_prefix(end + 1);
    }
    event += "\n";
    for (SoupServerMessage* page : pages_) send(page, event);
}

void NoticeStream::on_finished(SoupServerMessage* message, NoticeStream* self) { self->forget(message); }

bool NoticeStream::forget(SoupServerMessage* message) {
    auto found = std::find(pages_.begin(), pages_.end(), message);
    if (found == pages_.end()) return false;
    pages_.erase(found);
    g_signal_handlers_disconnect_by_data(message, this);
    g_object_unref(message);
    return true;
}

}  // namespace shell::loopback
