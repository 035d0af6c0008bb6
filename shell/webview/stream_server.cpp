#include "shell/stream_server.hpp"

#include <libsoup/soup.h>

#include <array>
#include <atomic>
#include <map>
#include <mutex>
#include <optional>

#include "shell/async_mutex.hpp"
#include "shell/runtime.hpp"
#include "webview/gobject_ref.hpp"
#include "webview/paced_bytes.hpp"
#include "webview/peer_watch.hpp"
#include "webview/request_gate.hpp"
#include "webview/secret_path.hpp"
#include "webview/secret_token.hpp"
#include "webview/server_thread.hpp"
#include "webview/soup_listen.hpp"

namespace shell {
namespace {

using webview::GRef;

// Pieces written ahead of the reader: enough to keep both sides busy.
constexpr std::size_t kPiecesAhead = 8;

void refuse(SoupServerMessage* message, guint status) {
    SoupMessageHeaders* headers = soup_server_message_get_response_headers(message);
    soup_message_headers_set_content_length(headers, 0);
    soup_message_body_complete(soup_server_message_get_response_body(message));
    soup_server_message_set_status(message, status, nullptr);
}

}  // namespace

struct StreamServer::Shared : webview::ServerContext, std::enable_shared_from_this<Shared> {
    struct Exchange;

    explicit Shared(std::string content_type) : content_type(std::move(content_type)) {}

    const std::string content_type;
    const std::string secret = webview::new_secret();
    std::string base;  // "http://127.0.0.1:<port>/<secret>/"
    std::mutex mutex;
    std::map<std::string, StreamProducer, std::less<>> producers;  // by id; guarded by `mutex`

    // "/<secret>/<id>": the id; nothing without the secret.
    std::optional<std::string_view> id_after_secret(SoupServerMessage* message) const {
        return webview::name_after_secret(message, secret);
    }

    std::optional<StreamProducer> producer_of(std::string_view id) {
        std::lock_guard lock(mutex);
        const auto found = producers.find(id);
        if (found == producers.end()) return std::nullopt;
        return found->second;
    }

    static bool is_get(SoupServerMessage* message) {
        return std::string_view(soup_server_message_get_method(message)) == "GET";
    }

    // Decided from the request's line and headers: a request with the secret admits its
    // connection; any other is refused at once.
    static void on_headers(SoupServer* server, SoupServerMessage* message, const char*, GHashTable*, gpointer data) {
        auto* self = static_cast<Shared*>(data);
        if (!self->id_after_secret(message)) {
            refuse(message, SOUP_STATUS_NOT_FOUND);
            webview::answer_before_body(message);
            return;
        }
        webview::admit_connection(server, message);
        if (!is_get(message) && std::string_view(soup_server_message_get_method(message)) != "HEAD") {
            refuse(message, SOUP_STATUS_METHOD_NOT_ALLOWED);
            webview::answer_before_body(message);
            return;
        }
        webview::body_within(message, 0);
    }

    static void on_request(SoupServer* server, SoupServerMessage* message, const char*, GHashTable*, gpointer data);
};

// One answer: written by its producer on the runtime's threads, sent on the server's.
struct StreamServer::Shared::Exchange : StreamSink, std::enable_shared_from_this<Exchange> {
    std::shared_ptr<Shared> shared;
    std::shared_ptr<AsyncSemaphore> pacing = std::make_shared<AsyncSemaphore>(kPiecesAhead);
    std::atomic<bool> gone{false};  // the reader went, or the server ends
    // The server's thread only.
    GRef<SoupServerMessage> message;    // until the exchange is over
    std::shared_ptr<Exchange> holding;  // the message's hold on the exchange, until it is over
    std::array<gulong, 2> handlers{};
    bool over = false;

    static void start(std::shared_ptr<Shared> shared, SoupServer* server, SoupServerMessage* message,
                      StreamProducer producer) {
        auto exchange = std::make_shared<Exchange>();
        exchange->shared = std::move(shared);
        exchange->message = GRef<SoupServerMessage>::share(message);
        exchange->holding = exchange;
        webview::keep_open_while_silent(server, message);
        soup_message_body_set_accumulate(soup_server_message_get_response_body(message), FALSE);
        exchange->handlers = {
            g_signal_connect(message, "finished", G_CALLBACK(+[](SoupServerMessage*, Exchange* self) { self->end(); }),
                             exchange.get()),
            g_signal_connect(message, "disconnected",
                             G_CALLBACK(+[](SoupServerMessage*, Exchange* self) { self->end(); }), exchange.get()),
        };
        // The reader sends nothing more: its close (or anything else) ends the answer.
        webview::watch_reader(server, message, [weak = std::weak_ptr<Exchange>(exchange)] {
            if (const auto self = weak.lock(); self && !self->over) {
                webview::drop_connection(self->message.get());
                self->end();
            }
        });
        asio::co_spawn(runtime::io(), produce(exchange, std::move(producer)), asio::detached);
    }

    static asio::awaitable<void> produce(std::shared_ptr<Exchange> self, StreamProducer producer) {
        bool failed = false;
        try {
            co_await producer(*self);
        } catch (const std::exception&) {
            failed = true;
        }
        // A producer that failed resets the connection: the reader sees a failure, not an end.
        self->then([failed](Exchange& exchange) {
            if (failed) {
                webview::drop_connection(exchange.message.get(), true);
                exchange.end();
                return;
            }
            soup_message_body_complete(soup_server_message_get_response_body(exchange.message.get()));
            soup_server_message_unpause(exchange.message.get());
        });
    }

    asio::awaitable<bool> write(std::string bytes) override {
        if (gone.load() || bytes.empty()) co_return !gone.load();
        // Named: g++ 12 destroys a temporary with a destructor inside co_await twice.
        AsyncSemaphore::Guard turn = co_await pacing->acquire();
        if (gone.load()) co_return false;
        then([bytes = webview::paced_bytes(std::move(bytes), pacing, std::move(turn))](Exchange& exchange) {
            soup_message_body_append_bytes(soup_server_message_get_response_body(exchange.message.get()), bytes.get());
            soup_server_message_unpause(exchange.message.get());
        });
        co_return !gone.load();
    }

    // Runs `step` on the server's thread while the exchange goes on.
    void then(std::function<void(Exchange&)> step) {
        const bool queued = shared->post([self = shared_from_this(), step = std::move(step)] {
            if (!self->over) step(*self);
        });
        if (!queued) gone.store(true);  // the server is gone: so is the reader
    }

    // The exchange is over: the message and the exchange let go of each other, and pieces not
    // sent are dropped (which lets a producer waiting for its turn go on, to learn the reader went).
    void end() {
        if (std::exchange(over, true)) return;
        gone.store(true);
        const std::shared_ptr<Exchange> self = std::move(holding);
        for (const gulong handler : handlers) g_signal_handler_disconnect(message.get(), handler);
        soup_message_body_truncate(soup_server_message_get_response_body(message.get()));
        message = {};
    }
};

void StreamServer::Shared::on_request(SoupServer* server, SoupServerMessage* message, const char*, GHashTable*,
                                      gpointer data) {
    auto* self = static_cast<Shared*>(data);
    const auto id = self->id_after_secret(message);
    if (!id) return;  // refused already
    const std::string_view method = soup_server_message_get_method(message);
    if (method != "GET" && method != "HEAD") return;  // refused already
    std::optional<StreamProducer> producer = self->producer_of(*id);
    if (!producer) {
        refuse(message, SOUP_STATUS_NOT_FOUND);
        return;
    }
    SoupMessageHeaders* headers = soup_server_message_get_response_headers(message);
    soup_message_headers_set_content_type(headers, self->content_type.c_str(), nullptr);
    soup_message_headers_replace(headers, "Cache-Control", "no-store");
    soup_message_headers_set_encoding(headers, SOUP_ENCODING_CHUNKED);
    soup_server_message_set_status(message, SOUP_STATUS_OK, nullptr);
    if (method == "HEAD") return;
    Exchange::start(self->shared_from_this(), server, message, std::move(*producer));
}

StreamServer::StreamServer(std::string content_type)
    : shared_(std::make_shared<Shared>(std::move(content_type))),
      server_(std::make_unique<webview::ServerThread>(shared_, Shared::on_headers, Shared::on_request, shared_.get(),
                                                      webview::kSecretClientsLimits)) {
    shared_->base = "http://127.0.0.1:" + std::to_string(server_->port()) + "/" + shared_->secret + "/";
}

StreamServer::~StreamServer() = default;

std::string StreamServer::offer(StreamProducer producer, std::string_view suffix) {
    std::string id = webview::new_secret().substr(0, 32) + std::string(suffix);
    std::lock_guard lock(shared_->mutex);
    std::string address = shared_->base + id;
    shared_->producers.emplace(std::move(id), std::move(producer));
    return address;
}

void StreamServer::withdraw(const std::string& address) {
    if (!address.starts_with(shared_->base)) return;
    std::lock_guard lock(shared_->mutex);
    shared_->producers.erase(address.substr(shared_->base.size()));
}

}  // namespace shell
