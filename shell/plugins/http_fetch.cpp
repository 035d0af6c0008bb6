// The "http" plug-in: requests made by the host for the page, outside the web view's origin
// rules. A request is built (fetch) and sent (fetch_send); its head names the address where
// the page's own fetch() reads the body (see http_body_server.hpp), so a large body never sits
// whole in the host. fetch_cancel and fetch_cancel_body end the transfer at once.
#include <algorithm>
#include <atomic>
#include <cctype>
#include <mutex>

#include "plugins/command.hpp"
#include "plugins/http_body_server.hpp"
#include "plugins/resources.hpp"
#include "shell/acl.hpp"
#include "shell/app.hpp"
#include "shell/async_mutex.hpp"
#include "shell/error.hpp"
#include "shell/http.hpp"
#include "shell/plugins.hpp"

namespace shell {
namespace {

using ipc::Call;
using ipc::Reply;

// Requests in flight, from their sending to the end of their body; the rest wait their turn,
// so a burst of requests holds a bounded amount of memory.
constexpr std::size_t kMaxFetchesInFlight = 64;
// A page's request gives up on a server that cannot be reached, or that sends less than a
// kibibyte a second for half a minute: no provider's list or reply comes that slowly, while one
// that trickles a byte now and then would keep the page waiting for good.
constexpr std::chrono::seconds kConnectTimeout{30};
constexpr http::RateFloor kStalledBelow{.bytes_per_second = 1024, .window = std::chrono::seconds(30)};

struct Fetch {
    std::shared_ptr<std::atomic<bool>> abort = std::make_shared<std::atomic<bool>>(false);
    std::mutex mutex;
    std::optional<http::Request> request;    // until sent
    std::optional<http::Response> response;  // from the head until the body is taken
    std::string body_address;                // where the page's fetch() may take the body
    // The body server may drop a body after the plug-in is gone: the permit keeps its
    // semaphore alive (declared before `turn`, so it goes after it).
    std::shared_ptr<AsyncSemaphore> in_flight;
    std::optional<AsyncSemaphore::Guard> turn;  // held while in flight
};

bool is_token(std::string_view text) {
    static constexpr std::string_view kSpecials = "!#$%&'*+-.^_`|~";
    return !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) {
        return std::isalnum(c) || kSpecials.find(static_cast<char>(c)) != std::string_view::npos;
    });
}

bool is_header_value(std::string_view text) {
    return std::none_of(text.begin(), text.end(), [](char c) { return c == '\r' || c == '\n' || c == '\0'; });
}

[[noreturn]] void bad_config(const Call& call, const std::string& cause) {
    throw Error(ipc::invalid_args("clientConfig", call.command, cause));
}

std::string config_text(const Call& call, const Json& config, const char* key) {
    const auto found = config.find(key);
    if (found == config.end() || !found->is_string()) bad_config(call, std::string("`") + key + "` must be a string");
    return found->get<std::string>();
}

// { method, url, headers: [[name, value], …], data: [byte, …] | null }
http::Request read_request(const Call& call) {
    const Json& config = ipc::arg_lookup(call, "clientConfig");
    if (!config.is_object()) bad_config(call, "invalid type: " + ipc::describe_json_value(config) + ", expected a map");
    http::Request request;
    // Providers compress large guides and catalogues; the page gets the decoded body.
    request.decompress = true;
    request.rate_floor = kStalledBelow;
    request.url = config_text(call, config, "url");
    acl::check_url(call.scope, request.url);
    request.method = config_text(call, config, "method");
    if (!is_token(request.method)) throw Error("invalid HTTP method");
    for (const Json& pair : config.value("headers", Json::array())) {
        if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string())
            bad_config(call, "a header must be a [name, value] pair of strings");
        http::Header header{pair[0].get<std::string>(), pair[1].get<std::string>()};
        if (!is_token(header.name)) throw Error("invalid HTTP header name");
        if (!is_header_value(header.value)) throw Error("failed to parse header value");
        request.headers.push_back(std::move(header));
    }
    const Json data = config.value("data", Json());
    if (!data.is_null()) {
        if (!data.is_array()) bad_config(call, "`data` must be a list of bytes or null");
        request.body.reserve(data.size());
        for (const Json& byte : data) {
            if (!byte.is_number_unsigned() || byte.get<std::uint64_t>() > 255)
                bad_config(call, "`data` must be a list of bytes or null");
            request.body.push_back(static_cast<char>(byte.get<std::uint8_t>()));
        }
    }
    return request;
}

bool same_name(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](char x, char y) { return std::tolower(x) == std::tolower(y); });
}

class HttpFetchPlugin final : public Plugin {
public:
    HttpFetchPlugin() { alive_->plugin = this; }
    HttpFetchPlugin(const HttpFetchPlugin&) = delete;
    HttpFetchPlugin& operator=(const HttpFetchPlugin&) = delete;
    ~HttpFetchPlugin() override {
        std::lock_guard lock(alive_->mutex);
        alive_->plugin = nullptr;
    }

    std::string name() const override { return "http"; }
    std::vector<std::string> commands() const override {
        return {"fetch", "fetch_send", "fetch_cancel", "fetch_cancel_body"};
    }

    bool handle(const std::string& command, Call& call) override {
        if (command == "fetch") {
            plugins::answer_now(call, [this](Call& c) { return create(c); });
        } else if (command == "fetch_send") {
            plugins::answer_detached(call, [this](Call& c) { return send(c); });
        } else if (command == "fetch_cancel" || command == "fetch_cancel_body") {
            plugins::answer_now(call, [this](Call& c) { return cancel(c); });
        } else {
            return false;
        }
        return true;
    }

private:
    Reply create(Call& call) {
        auto fetch = std::make_shared<Fetch>();
        fetch->request = read_request(call);
        fetch->request->abort = fetch->abort;
        return Reply::json(fetches_.add(std::move(fetch)));
    }

    asio::awaitable<Reply> send(Call& call) {
        const std::uint32_t rid = plugins::arg_rid(call);
        const auto fetch = fetches_.get(rid);
        std::optional<http::Request> request;
        {
            std::lock_guard lock(fetch->mutex);
            request.swap(fetch->request);
        }
        if (!request) throw Error("the request has been sent already");
        auto turn = co_await in_flight_->acquire();
        if (fetch->abort->load()) {
            finish(rid);
            throw Error(http::error_text(http::ErrorKind::Aborted));
        }
        std::optional<http::Response> response;
        try {
            // A client per request: it takes the proxy settings as they are now.
            const http::Client client(http::ClientOptions{.connect_timeout = kConnectTimeout});
            response.emplace(co_await client.send(std::move(*request)));
        } catch (...) {
            finish(rid);
            throw;
        }
        Json headers = Json::array();
        const bool decoded = response->header("Content-Encoding").has_value();
        for (const auto& header : response->headers()) {
            // The page reads the decoded body: the wire's encoding and length no longer apply.
            if (decoded && (same_name(header.name, "Content-Encoding") || same_name(header.name, "Content-Length")))
                continue;
            headers.push_back({header.name, header.value});
        }
        Json head = {{"status", response->status()},
                     {"statusText", http::reason_phrase(response->status())},
                     {"url", response->url()},
                     {"headers", std::move(headers)},
                     {"rid", rid}};
        std::lock_guard lock(fetch->mutex);
        fetch->response = std::move(response);
        fetch->in_flight = in_flight_;
        fetch->turn.emplace(std::move(turn));
        fetch->body_address = body_server(call).offer(plugins::BodyOffer{
            call.origin,
            [fetch]() -> std::optional<http::Response> {
                std::lock_guard lock(fetch->mutex);
                return std::exchange(fetch->response, std::nullopt);
            },
            [alive = alive_, rid] {
                std::lock_guard lock(alive->mutex);
                if (alive->plugin) alive->plugin->finish(rid);
            },
        });
        head["body"] = fetch->body_address;
        co_return Reply::json(head);
    }

    Reply cancel(Call& call) {
        if (const auto fetch = finish(plugins::arg_rid(call))) fetch->abort->store(true);
        return Reply::null();
    }

    // Forgets the request: its number and its body's address are no longer valid.
    std::shared_ptr<Fetch> finish(std::uint32_t rid) {
        auto fetch = fetches_.take(rid);
        if (!fetch) return nullptr;
        std::lock_guard lock(fetch->mutex);
        if (!fetch->body_address.empty()) body_server_->withdraw(fetch->body_address);
        return fetch;
    }

    // Made on the first response, so an application that never fetches listens nowhere; it serves
    // bodies in the form the back end's pages read best.
    plugins::BodyServer& body_server(const Call& call) {
        std::call_once(body_server_made_, [this, &call] {
            const WebviewBackend* backend = call.app ? call.app->backend() : nullptr;
            body_server_.emplace(backend && backend->reads_bodies_whole() ? plugins::BodyForm::Whole
                                                                          : plugins::BodyForm::Parts);
        });
        return *body_server_;
    }

    // A body's end is told to the plug-in only while it exists.
    struct Alive {
        std::mutex mutex;
        HttpFetchPlugin* plugin = nullptr;
    };
    std::shared_ptr<Alive> alive_ = std::make_shared<Alive>();
    std::shared_ptr<AsyncSemaphore> in_flight_ = std::make_shared<AsyncSemaphore>(kMaxFetchesInFlight);
    std::once_flag body_server_made_;
    std::optional<plugins::BodyServer> body_server_;
    plugins::ResourceTable<Fetch> fetches_;
};

}  // namespace

PluginPtr http_fetch_plugin_new() { return std::make_unique<HttpFetchPlugin>(); }

}  // namespace shell
