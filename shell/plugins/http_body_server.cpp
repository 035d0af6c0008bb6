#include "plugins/http_body_server.hpp"

#include <libsoup/soup.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <deque>
#include <limits>
#include <map>
#include <mutex>
#include <string_view>

#include "shell/async_mutex.hpp"
#include "shell/error.hpp"
#include "shell/runtime.hpp"
#include "webview/gobject_ref.hpp"
#include "webview/paced_bytes.hpp"
#include "webview/peer_watch.hpp"
#include "webview/request_gate.hpp"
#include "webview/secret_path.hpp"
#include "webview/secret_token.hpp"
#include "webview/server_thread.hpp"
#include "webview/soup_listen.hpp"

namespace shell::plugins {
namespace {

using webview::GRef;

// In the form of parts, a body goes out in parts of a known length, each at its own address and
// asked for once the head of the one before it is in: WebKit reads a body with a length of a few
// megabytes in large pieces, but one without a length (chunked or ended by the close) in pieces
// of a few kilobytes, several times slower; and a large body sent in one answer runs ahead of its
// reader into the web view's memory, where it holds up the page's indexed database until the
// whole of it is in. A browser does neither, and reads one answer of known length faster than a
// row of parts (the whole form). A body without a length goes in parts in either form: each part
// has a length, so a body cut short is always seen as such, while the end of a chunked answer
// cannot be withheld reliably once its connection is given up.
// A part is held whole in the web view's processes, and by its reader until the reader's
// next collection: parts of 2 MiB keep a 110 MB guide's import 40–80 MiB lower than parts of
// 4 MiB, as fast; with parts of 1 MiB it took twice as long.
constexpr std::size_t kPartSize = 2 << 20;
// A part is sent once it is full, or once this long has passed since its first byte.
constexpr auto kPartWait = std::chrono::milliseconds(100);
// The part's header saying another part follows, at the same address with "/<n>" added.
constexpr const char* kMoreHeader = "X-Body-More";
// What a reader whose body broke off asks for, after the body's id, to learn why: its broken
// connection says nothing. The last few failures are kept, each told once.
constexpr std::string_view kFailureName = "/failure";
constexpr std::size_t kFailuresKept = 16;
// A reader asks for the next part once the head of the one before is in. One that has not asked
// within this long after that part went out has gone (its page or worker ended between two
// parts): the body is let go, and with it the source's connection and the request's turn.
constexpr guint kNextPartWaitMs = 30'000;
// Pieces of the source read ahead of the reader: enough to keep both sides busy. What the reader's
// side holds beyond them is bounded by its connection's flow control.
constexpr std::size_t kPiecesAhead = 8;

// "<id>" names a body's first part, "<id>/<n>" its part n (from 1); a malformed name yields a
// part no body has.
std::pair<std::string_view, std::uint64_t> body_part(std::string_view name) {
    const auto slash = name.find('/');
    if (slash == std::string_view::npos) return {name, 0};
    const std::string_view number = name.substr(slash + 1);
    std::uint64_t part = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), part);
    const bool valid = error == std::errc() && end == number.data() + number.size() && part > 0;
    return {name.substr(0, slash), valid ? part : std::numeric_limits<std::uint64_t>::max()};
}

// An answer with no body.
void refuse(SoupServerMessage* message, guint status) {
    SoupMessageHeaders* headers = soup_server_message_get_response_headers(message);
    soup_message_headers_set_content_length(headers, 0);
    soup_message_headers_replace(headers, "Cache-Control", "no-store");
    soup_message_body_complete(soup_server_message_get_response_body(message));
    soup_server_message_set_status(message, status, nullptr);
}

// Where a body is between its parts.
enum class BodyStage {
    Idle,         // no part is read from the source: the next part may be asked for
    Reading,      // a part is read from the source; the next may be asked for, and then waits
    NextWaiting,  // a part is read from the source, and the request for the next one waits
    Done,         // the last part is read, or the body is let go: no part follows
};

enum class BodyEvent {
    Asked,         // the next part is asked for
    PartRead,      // a part is read from the source, and another follows
    LastPartRead,  // the last part is read from the source
    LetGo,         // the body is sent, failed or its reader went away
};

// A body's stage after `event`: every change of it is here. Nothing where the event is refused
// (a part asked for while the next one waits already, or after the last).
std::optional<BodyStage> body_after(BodyStage stage, BodyEvent event) {
    if (stage == BodyStage::Done) return event == BodyEvent::Asked ? std::nullopt : std::optional(stage);
    switch (event) {
        case BodyEvent::Asked:
            if (stage == BodyStage::NextWaiting) return std::nullopt;
            return stage == BodyStage::Idle ? BodyStage::Reading : BodyStage::NextWaiting;
        case BodyEvent::PartRead: return stage == BodyStage::NextWaiting ? BodyStage::Reading : BodyStage::Idle;
        case BodyEvent::LastPartRead:
        case BodyEvent::LetGo: return BodyStage::Done;
    }
    return stage;
}

// Where one request for a part is.
enum class ExchangeStage {
    Answering,  // its part is read and sent (or waits for the part before it)
    Sent,       // the whole answer went out, and its message has not finished yet
    Over,       // its message finished: sent, refused, cut, or the reader went away
};

enum class ExchangeEvent {
    WroteBody,  // the last byte of the answer went out
    Ended,      // the message finished, or the server let its connection go
};

// An exchange's stage after `event`: every change of it is here.
ExchangeStage exchange_after(ExchangeStage stage, ExchangeEvent event) {
    if (stage == ExchangeStage::Over) return stage;
    return event == ExchangeEvent::WroteBody ? ExchangeStage::Sent : ExchangeStage::Over;
}

}  // namespace

struct BodyServer::Shared : webview::ServerContext, std::enable_shared_from_this<Shared> {
    struct Exchange;
    struct Body {
        BodyOffer offer;
        std::shared_ptr<http::Response> response;  // once claimed
        std::uint64_t next_part = 0;               // the part a request may ask for next
        // Changed only through body_after, under the mutex. The reader asks for the next part
        // before the one it reads is in, so that the source is read on without a pause: while
        // NextWaiting, that request waits here.
        BodyStage stage = BodyStage::Idle;
        std::shared_ptr<Exchange> waiting{};
        // A body of known length: what its parts sent so far, and the bytes read from the source
        // past the end of the last part. Touched by one exchange at a time.
        std::uint64_t sent = 0;
        std::string carried{};
    };
    enum class Refusal { None, NotFound, Forbidden };

    explicit Shared(BodyForm form) : form(form) {}

    const BodyForm form;
    std::string secret = webview::new_secret();
    std::string base;  // "http://127.0.0.1:<port>/<secret>/"
    std::mutex mutex;
    std::map<std::string, std::shared_ptr<Body>, std::less<>> bodies;  // by id
    struct Failure {
        std::string id;
        std::string origin;
        std::string text;
    };
    std::deque<Failure> failures;  // the server's thread only; the latest last

    // The body for part `part` of `id`: each part once, in order, to the body's own page only.
    // `queued`: the part before is still read from the source, and this one waits for it.
    std::shared_ptr<Body> take(std::string_view id, std::uint64_t part, std::string_view origin, Refusal& refusal,
                               bool& queued) {
        std::lock_guard lock(mutex);
        const auto found = bodies.find(id);
        const auto stage = found == bodies.end() ? std::nullopt : body_after(found->second->stage, BodyEvent::Asked);
        if (!stage || found->second->next_part != part) {
            refusal = Refusal::NotFound;
            return nullptr;
        }
        Body& body = *found->second;
        if (body.offer.origin != origin) {
            // Another page, or no page at all: the body stays with its own page's request.
            refusal = Refusal::Forbidden;
            return nullptr;
        }
        ++body.next_part;
        body.stage = *stage;
        queued = *stage == BodyStage::NextWaiting;
        return found->second;
    }

    void queue(Body& body, std::shared_ptr<Exchange> exchange) {
        std::lock_guard lock(mutex);
        body.waiting = std::move(exchange);
    }

    // A part's source is read (`last`: to its end): the request for the next part, if one
    // waits, has its turn.
    std::shared_ptr<Exchange> next_in_line(Body& body, bool last) {
        std::lock_guard lock(mutex);
        body.stage = *body_after(body.stage, last ? BodyEvent::LastPartRead : BodyEvent::PartRead);
        return std::move(body.waiting);
    }

    // The body is sent, failed or its reader went away: its address is forgotten.
    void finish(std::string_view id, const std::shared_ptr<Body>& body);

    // Whether the part after `part` has been asked for.
    bool asked_after(Body& body, std::uint64_t part) {
        std::lock_guard lock(mutex);
        return body.next_part != part + 1;
    }

    // Once part `part` went out whole: the body is let go unless its next part is asked for in time
    // (the reader has mostly asked already).
    void expect_next_part(std::string id, const std::shared_ptr<Body>& body, std::uint64_t part) {
        if (asked_after(*body, part)) return;
        post_after(kNextPartWaitMs, [this, id = std::move(id), weak = std::weak_ptr<Body>(body), part] {
            const std::shared_ptr<Body> waited = weak.lock();
            if (!waited || asked_after(*waited, part)) return;
            waited->response->abort();
            finish(id, waited);
        });
    }

    // Body `id` broke off, read by `origin`: `text` says why.
    void remember_failure(std::string_view id, const std::string& origin, std::string text) {
        if (failures.size() == kFailuresKept) failures.pop_front();
        failures.push_back({std::string(id), origin, std::move(text)});
    }

    // Answers the question why body `id` broke off: its own page only, once.
    void tell_failure(SoupServerMessage* message, std::string_view id, std::string_view origin) {
        const auto found = std::ranges::find_if(failures, [&](const Failure& f) { return f.id == id; });
        if (found == failures.end() || found->origin != origin) return refuse(message, SOUP_STATUS_NOT_FOUND);
        SoupMessageHeaders* headers = soup_server_message_get_response_headers(message);
        soup_message_headers_replace(headers, "Cache-Control", "no-store");
        soup_message_headers_replace(headers, "Access-Control-Allow-Origin", found->origin.c_str());
        soup_server_message_set_response(message, "text/plain; charset=utf-8", SOUP_MEMORY_COPY, found->text.data(),
                                         found->text.size());
        soup_server_message_set_status(message, SOUP_STATUS_OK, nullptr);
        failures.erase(found);
    }

    // "/<secret>/<name>": the name; nothing without the secret.
    std::optional<std::string_view> name_after_secret(SoupServerMessage* message) const {
        return webview::name_after_secret(message, secret);
    }

    // Decided from the request's line and headers: a request with the secret admits its
    // connection; any other is refused at once.
    static void on_headers(SoupServer* server, SoupServerMessage* message, const char*, GHashTable*, gpointer data) {
        auto* self = static_cast<Shared*>(data);
        if (!self->name_after_secret(message)) {
            refuse(message, SOUP_STATUS_FORBIDDEN);
            webview::answer_before_body(message);
            return;
        }
        webview::admit_connection(server, message);
        if (std::string_view(soup_server_message_get_method(message)) != "GET") {
            refuse(message, SOUP_STATUS_METHOD_NOT_ALLOWED);
            webview::answer_before_body(message);
            return;
        }
        webview::body_within(message, 0);
    }

    static void on_request(SoupServer*, SoupServerMessage* message, const char*, GHashTable*, gpointer data);
};

// One request for a body (or a part of one): the source is read on the runtime's threads, the
// answer written on the server's.
struct BodyServer::Shared::Exchange : std::enable_shared_from_this<Exchange> {
    std::shared_ptr<Shared> shared;
    std::string id;
    std::shared_ptr<Body> body;
    std::uint64_t part = 0;
    std::shared_ptr<http::Response> response;
    GRef<SoupServerMessage> message;  // until the exchange is over
    std::shared_ptr<AsyncSemaphore> pacing = std::make_shared<AsyncSemaphore>(kPiecesAhead);
    // The server's thread only.
    std::shared_ptr<Exchange> holding;  // the message's hold on the exchange, until it is over
    std::array<gulong, 3> handlers{};
    ExchangeStage stage = ExchangeStage::Answering;  // changed only through advance
    bool more = false;                               // the answer's head says another part follows

    // Takes the exchange on by `event`; the stage it was in.
    ExchangeStage advance(ExchangeEvent event) { return std::exchange(stage, exchange_after(stage, event)); }
    bool over() const { return stage == ExchangeStage::Over; }

    // `queued`: the part waits for the one before it to be read from the source.
    static void start(std::shared_ptr<Shared> shared, SoupServer* server, SoupServerMessage* message, std::string id,
                      std::shared_ptr<Body> body, std::uint64_t part, bool queued) {
        auto exchange = std::make_shared<Exchange>();
        exchange->shared = std::move(shared);
        exchange->id = std::move(id);
        exchange->part = part;
        exchange->response = body->response;
        exchange->body = std::move(body);
        exchange->message = GRef<SoupServerMessage>::share(message);
        exchange->holding = exchange;
        soup_server_message_pause(message);
        soup_message_body_set_accumulate(soup_server_message_get_response_body(message), FALSE);
        exchange->handlers = {
            g_signal_connect(message, "wrote-body", G_CALLBACK(+[](SoupServerMessage*, Exchange* self) {
                                 self->advance(ExchangeEvent::WroteBody);
                             }),
                             exchange.get()),
            g_signal_connect(message, "finished", G_CALLBACK(+[](SoupServerMessage*, Exchange* self) { self->end(); }),
                             exchange.get()),
            // The server let the connection go (it is ending) before the answer finished.
            g_signal_connect(message, "disconnected",
                             G_CALLBACK(+[](SoupServerMessage*, Exchange* self) { self->end(); }), exchange.get()),
        };
        // The reader sends nothing more: its close (or anything else) ends the transfer.
        webview::watch_reader(server, message, [weak = std::weak_ptr<Exchange>(exchange)] {
            if (const auto self = weak.lock()) self->cut(false);
        });
        if (queued)
            exchange->shared->queue(*exchange->body, exchange);
        else
            exchange->begin();
    }

    // Reads the part from the source.
    void begin() {
        const std::optional<std::uint64_t> length =
            response->header("Content-Encoding") ? std::nullopt : response->content_length();
        if (length)
            asio::co_spawn(runtime::io(), send_sized_part(shared_from_this(), *length), asio::detached);
        else
            asio::co_spawn(runtime::io(), send_part(shared_from_this()), asio::detached);
    }

    // The part is read from the source, whole: the next part's request, if one waits, goes on.
    void pass_on() {
        const std::shared_ptr<Exchange> next = shared->next_in_line(*body, !more);
        if (!next) return;
        if (more)
            next->begin();
        else
            next->not_found();  // this part was the last
    }

    // The part asked for does not come.
    void not_found() {
        if (over()) return;
        refuse(message.get(), SOUP_STATUS_NOT_FOUND);
        soup_server_message_unpause(message.get());
    }

    // The exchange is over: the body goes on with its next part, or is done with. The message
    // and the exchange let go of each other here, and pieces read ahead but not sent are
    // dropped, so nothing of the exchange outlives it but a source read finishing.
    void end() {
        const ExchangeStage was = advance(ExchangeEvent::Ended);
        if (was == ExchangeStage::Over) return;
        const std::shared_ptr<Exchange> self = std::move(holding);
        for (const gulong handler : handlers) g_signal_handler_disconnect(message.get(), handler);
        soup_message_body_truncate(soup_server_message_get_response_body(message.get()));
        message = {};
        const bool sent = was == ExchangeStage::Sent;
        if (!sent) response->abort();
        if (more && sent)
            shared->expect_next_part(id, body, part);
        else
            shared->finish(id, body);
    }

    // Ends the connection mid-answer; `reset` tells the reader it failed.
    void cut(bool reset) {
        if (over()) return;
        response->abort();
        webview::drop_connection(message.get(), reset);
        end();
    }

    // Runs `step` on the server's thread while the exchange goes on.
    void then(std::function<void(Exchange&)> step) {
        const bool queued = shared->post([self = shared_from_this(), step = std::move(step)] {
            if (!self->over()) step(*self);
        });
        if (!queued) response->abort();  // the server is gone: so is the reader
    }

    // The same for the part's last step, once its source is read; a part read `whole` then
    // hands the source on, even when its answer is over already (the reader can have all of a
    // part of known length before this step).
    void last_step(bool whole, std::function<void(Exchange&)> step) {
        const bool queued = shared->post([self = shared_from_this(), whole, step = std::move(step)] {
            if (!self->over()) step(*self);
            if (whole) self->pass_on();
        });
        if (!queued) response->abort();
    }

    void answer_head(std::uint64_t length, bool another) {
        SoupServerMessage* answer = message.get();
        SoupMessageHeaders* headers = soup_server_message_get_response_headers(answer);
        soup_message_headers_set_content_type(headers, "application/octet-stream", nullptr);
        soup_message_headers_set_content_length(headers, static_cast<goffset>(length));
        soup_message_headers_replace(headers, "Cache-Control", "no-store");
        soup_message_headers_replace(headers, "Access-Control-Allow-Origin", body->offer.origin.c_str());
        soup_message_headers_replace(headers, "Access-Control-Expose-Headers", kMoreHeader);
        if (another) soup_message_headers_replace(headers, kMoreHeader, "1");
        soup_server_message_set_status(answer, SOUP_STATUS_OK, nullptr);
        more = another;
    }

    // The next part of a body of `length` bytes (in the whole form, all of it), as it arrives.
    static asio::awaitable<void> send_sized_part(std::shared_ptr<Exchange> exchange, std::uint64_t length) {
        Body& body = *exchange->body;
        const std::uint64_t most = exchange->shared->form == BodyForm::Whole ? length : kPartSize;
        const std::uint64_t part_length = std::min<std::uint64_t>(most, length - body.sent);
        const bool last = body.sent + part_length == length;
        exchange->then([part_length, last](Exchange& self) {
            self.answer_head(part_length, !last);
            soup_server_message_unpause(self.message.get());
        });
        std::string chunk = std::exchange(body.carried, std::string());
        std::uint64_t sent = 0;
        bool complete = true;
        std::string failure;
        try {
            // The last part reads the source to its end: bytes past the announced length fail it.
            while (complete && (last || sent < part_length)) {
                if (chunk.empty() && !co_await exchange->response->read_chunk_into(chunk)) break;
                if (!last && chunk.size() > part_length - sent) {
                    body.carried = chunk.substr(part_length - sent);
                    chunk.resize(part_length - sent);
                }
                sent += chunk.size();
                complete = sent <= part_length;
                if (!complete) break;
                // Named: g++ 12 destroys a temporary with a destructor inside co_await twice.
                AsyncSemaphore::Guard turn = co_await exchange->pacing->acquire();
                auto bytes =
                    webview::paced_bytes(std::exchange(chunk, std::string()), exchange->pacing, std::move(turn));
                exchange->then([bytes = std::move(bytes)](Exchange& self) {
                    soup_message_body_append_bytes(soup_server_message_get_response_body(self.message.get()),
                                                   bytes.get());
                    soup_server_message_unpause(self.message.get());
                });
            }
        } catch (const http::HttpError& error) {
            complete = false;  // the source broke off
            failure = error.what();
        }
        body.sent += sent;
        // A body cut short resets the connection: the reader sees a failure, never a shorter
        // body.
        const bool whole = complete && sent == part_length;
        exchange->last_step(whole, [whole, failure = std::move(failure)](Exchange& self) {
            if (!whole) {
                if (!failure.empty()) self.shared->remember_failure(self.id, self.body->offer.origin, failure);
                return self.cut(true);
            }
            soup_message_body_complete(soup_server_message_get_response_body(self.message.get()));
            soup_server_message_unpause(self.message.get());
        });
    }

    // The next part of a body without a length.
    static asio::awaitable<void> send_part(std::shared_ptr<Exchange> exchange) {
        std::string part;
        std::string chunk;
        bool another = true;
        try {
            std::optional<std::chrono::steady_clock::time_point> first;
            while (part.size() < kPartSize) {
                if (!co_await exchange->response->read_chunk_into(chunk)) {
                    another = false;
                    break;
                }
                if (part.empty()) part.reserve(kPartSize + chunk.size());
                part += chunk;
                if (!first) first = std::chrono::steady_clock::now();
                if (std::chrono::steady_clock::now() - *first >= kPartWait) break;
            }
        } catch (const http::HttpError& error) {
            exchange->then([failure = std::string(error.what())](Exchange& self) {
                self.shared->remember_failure(self.id, self.body->offer.origin, failure);
                refuse(self.message.get(), SOUP_STATUS_BAD_GATEWAY);  // the source broke off
                soup_server_message_unpause(self.message.get());
            });
            co_return;
        }
        exchange->last_step(true, [another, bytes = webview::paced_bytes(std::move(part))](Exchange& self) {
            self.answer_head(g_bytes_get_size(bytes.get()), another);
            SoupMessageBody* answer = soup_server_message_get_response_body(self.message.get());
            soup_message_body_append_bytes(answer, bytes.get());
            soup_message_body_complete(answer);
            soup_server_message_unpause(self.message.get());
        });
    }
};

void BodyServer::Shared::finish(std::string_view id, const std::shared_ptr<Body>& body) {
    std::function<void()> ended;
    std::shared_ptr<Exchange> waiting;
    {
        std::lock_guard lock(mutex);
        const auto found = bodies.find(id);
        if (found != bodies.end() && found->second == body) bodies.erase(found);
        ended = std::exchange(body->offer.ended, nullptr);
        body->offer.claim = nullptr;  // with it the request, and its turn among those in flight
        body->stage = *body_after(body->stage, BodyEvent::LetGo);
        waiting = std::move(body->waiting);
    }
    if (waiting) waiting->not_found();
    if (ended) ended();
}

void BodyServer::Shared::on_request(SoupServer* server, SoupServerMessage* message, const char*, GHashTable*,
                                    gpointer data) {
    auto* self = static_cast<Shared*>(data);
    const auto name = self->name_after_secret(message);
    if (!name || std::string_view(soup_server_message_get_method(message)) != "GET") return;  // refused already
    const char* origin = soup_message_headers_get_one(soup_server_message_get_request_headers(message), "Origin");
    if (name->ends_with(kFailureName))
        return self->tell_failure(message, name->substr(0, name->size() - kFailureName.size()), origin ? origin : "");
    const auto [id, part] = body_part(*name);
    Refusal refused = Refusal::None;
    bool queued = false;
    const auto body = self->take(id, part, origin ? origin : "", refused, queued);
    if (refused != Refusal::None) {
        refuse(message, refused == Refusal::NotFound ? SOUP_STATUS_NOT_FOUND : SOUP_STATUS_FORBIDDEN);
        return;
    }
    if (!body->response) {
        std::optional<http::Response> claimed = body->offer.claim();
        if (!claimed) {
            refuse(message, SOUP_STATUS_GONE);
            self->finish(id, body);
            return;
        }
        body->response = std::make_shared<http::Response>(std::move(*claimed));
    }
    Exchange::start(self->shared_from_this(), server, message, std::string(id), body, part, queued);
}

BodyServer::BodyServer(BodyForm form)
    : shared_(std::make_shared<Shared>(form)),
      server_(shared_, Shared::on_headers, Shared::on_request, shared_.get(), webview::kSecretClientsLimits) {
    shared_->base = "http://127.0.0.1:" + std::to_string(server_.port()) + "/" + shared_->secret + "/";
}

std::string BodyServer::offer(BodyOffer offer) {
    std::string id = webview::new_secret();
    std::lock_guard lock(shared_->mutex);
    std::string address = shared_->base + id;
    shared_->bodies.emplace(
        std::move(id), std::make_shared<Shared::Body>(Shared::Body{.offer = std::move(offer), .response = nullptr}));
    return address;
}

void BodyServer::withdraw(const std::string& address) {
    if (!address.starts_with(shared_->base)) return;
    std::lock_guard lock(shared_->mutex);
    shared_->bodies.erase(address.substr(shared_->base.size()));
}

}  // namespace shell::plugins
