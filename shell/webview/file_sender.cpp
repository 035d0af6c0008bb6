#include "webview/file_sender.hpp"

#include <memory>

#include "webview/gobject_ref.hpp"
#include "webview/range_stream.hpp"

namespace shell::webview {
namespace {

constexpr gsize kChunkSize = 256 * 1024;

// One transfer: the next chunk is read only once the previous one is written, so a large
// recording never sits in memory. Ends when the body is complete or the client goes away.
struct Transfer : std::enable_shared_from_this<Transfer> {
    GRef<SoupServerMessage> message;
    GRef<GInputStream> stream;
    GRef<GCancellable> cancellable = GRef<GCancellable>::adopt(g_cancellable_new());
    std::shared_ptr<Transfer>* self_ref = nullptr;  // kept alive by the message's signals

    void read_next() {
        auto* holder = new std::shared_ptr<Transfer>(shared_from_this());
        g_input_stream_read_bytes_async(stream.get(), kChunkSize, G_PRIORITY_DEFAULT, cancellable.get(), on_read,
                                        holder);
    }

    static void on_read(GObject*, GAsyncResult* result, gpointer data) {
        std::unique_ptr<std::shared_ptr<Transfer>> holder(static_cast<std::shared_ptr<Transfer>*>(data));
        Transfer& transfer = **holder;
        GError* error = nullptr;
        GBytes* bytes = g_input_stream_read_bytes_finish(transfer.stream.get(), result, &error);
        if (g_cancellable_is_cancelled(transfer.cancellable.get())) {
            if (bytes) g_bytes_unref(bytes);
            g_clear_error(&error);
            return;
        }
        SoupMessageBody* body = soup_server_message_get_response_body(transfer.message.get());
        if (!bytes || g_bytes_get_size(bytes) == 0) {
            // The end, or a read error: what was sent stays as it is.
            g_clear_error(&error);
            soup_message_body_complete(body);
        } else {
            soup_message_body_append_bytes(body, bytes);
        }
        if (bytes) g_bytes_unref(bytes);
        soup_server_message_unpause(transfer.message.get());
    }

    static void on_wrote_chunk(SoupServerMessage*, Transfer* transfer) { transfer->read_next(); }

    static void on_finished(SoupServerMessage* message, Transfer* transfer) {
        g_cancellable_cancel(transfer->cancellable.get());
        g_signal_handlers_disconnect_by_data(message, transfer);
        delete transfer->self_ref;  // may destroy the transfer; nothing follows
    }
};

// Sends the answer of a paused message and lets it go on.
void send_local_file(SoupServerMessage* message, LocalFileAnswer answer) {
    SoupMessageHeaders* headers = soup_server_message_get_response_headers(message);
    for (const auto& [name, value] : answer.headers) soup_message_headers_replace(headers, name.c_str(), value.c_str());
    soup_server_message_set_status(message, static_cast<guint>(answer.status), nullptr);
    if (answer.file.get() < 0) {
        const auto& type = answer.headers["Content-Type"];
        soup_server_message_set_response(message, type.c_str(), SOUP_MEMORY_COPY, answer.body.data(),
                                         answer.body.size());
        soup_server_message_unpause(message);
        return;
    }
    soup_message_headers_set_content_length(headers, static_cast<goffset>(answer.length));
    soup_message_body_set_accumulate(soup_server_message_get_response_body(message), FALSE);

    auto transfer = std::make_shared<Transfer>();
    transfer->message = GRef<SoupServerMessage>::share(message);
    transfer->stream =
        GRef<GInputStream>::adopt(range_stream_new(std::move(answer.file), answer.offset, answer.length));
    transfer->self_ref = new std::shared_ptr<Transfer>(transfer);
    g_signal_connect(message, "wrote-chunk", G_CALLBACK(Transfer::on_wrote_chunk), transfer.get());
    g_signal_connect(message, "finished", G_CALLBACK(Transfer::on_finished), transfer.get());
    transfer->read_next();  // unpauses once the first chunk is there
}

// The message waits, paused, while its file is opened elsewhere; it may end meanwhile.
struct Opening {
    GRef<SoupServerMessage> message;
    std::function<LocalFileAnswer()> open;
    LocalFileAnswer answer;
    bool gone = false;

    static void on_finished(SoupServerMessage*, Opening* opening) { opening->gone = true; }
    static void run(GTask*, gpointer, gpointer data, GCancellable*) {
        auto* opening = static_cast<Opening*>(data);
        opening->answer = opening->open();
    }
};

void on_opened(GObject*, GAsyncResult*, gpointer data) {
    std::unique_ptr<Opening> opening(static_cast<Opening*>(data));
    SoupServerMessage* message = opening->message.get();
    g_signal_handlers_disconnect_by_data(message, opening.get());
    if (!opening->gone) send_local_file(message, std::move(opening->answer));
}

}  // namespace

void serve_local_file(SoupServerMessage* message, std::function<LocalFileAnswer()> open) {
    auto* opening = new Opening{GRef<SoupServerMessage>::share(message), std::move(open), {}, false};
    g_signal_connect(message, "finished", G_CALLBACK(Opening::on_finished), opening);
    soup_server_message_pause(message);
    GTask* task = g_task_new(nullptr, nullptr, on_opened, opening);
    g_task_set_task_data(task, opening, nullptr);
    g_task_run_in_thread(task, Opening::run);
    g_object_unref(task);
}

}  // namespace shell::webview
