/*
 * Limits request bodies from their headers: an announced Content-Length over the limit is refused
 * with 413 at once, and a body of no announced length is counted by a got-chunk handler that
 * steals and closes the connection once the total passes the limit.
 */
#include "webview/request_gate.hpp"

namespace shell::webview {
namespace {

// Enough for the body of a refused request the client had already sent; the answer still
// reaches it.
constexpr std::uint64_t kRefusedBodyAllowance = 64 * 1024;

struct BodyCount {
    std::uint64_t limit;
    std::uint64_t seen = 0;
};

void on_chunk(SoupServerMessage* message, GBytes* chunk, BodyCount* count) {
    count->seen += g_bytes_get_size(chunk);
    // Reaching the limit exactly is allowed; with a limit of 0 the first non-empty chunk ends the
    // connection.
    if (count->seen <= count->limit) return;
    // Disconnecting by data stops the counting, and the handler's destroy notify then frees the
    // BodyCount.
    g_signal_handlers_disconnect_by_data(message, count);
    // Taking the connection from the server ends this request; closing it ends the sender.
    if (GIOStream* stream = soup_server_message_steal_connection(message)) {
        g_io_stream_close(stream, nullptr, nullptr);
        g_object_unref(stream);
    }
}

void end_body_after(SoupServerMessage* message, std::uint64_t limit) {
    g_signal_connect_data(
        message, "got-chunk", G_CALLBACK(on_chunk), new BodyCount{limit},
        +[](gpointer count, GClosure*) { delete static_cast<BodyCount*>(count); }, GConnectFlags(0));
}

}  // namespace

void answer_before_body(SoupServerMessage* message) {
    soup_message_headers_replace(soup_server_message_get_response_headers(message), "Connection", "close");
    // Not accumulating means chunks reach got-chunk without the body being kept in memory.
    soup_message_body_set_accumulate(soup_server_message_get_request_body(message), FALSE);
    end_body_after(message, kRefusedBodyAllowance);
}

bool body_within(SoupServerMessage* message, std::uint64_t limit) {
    SoupMessageHeaders* headers = soup_server_message_get_request_headers(message);
    const bool announced = soup_message_headers_get_encoding(headers) == SOUP_ENCODING_CONTENT_LENGTH;
    if (announced && static_cast<std::uint64_t>(soup_message_headers_get_content_length(headers)) > limit) {
        soup_server_message_set_status(message, SOUP_STATUS_REQUEST_ENTITY_TOO_LARGE, nullptr);
        soup_server_message_set_response(message, "text/plain", SOUP_MEMORY_STATIC, "Payload Too Large", 17);
        answer_before_body(message);
        return false;
    }
    if (!announced) end_body_after(message, limit);
    return true;
}

}  // namespace shell::webview
