#pragma once
// A loopback HTTP server for answers that a producer writes as they come, without an end known
// ahead (a live stream): each offered answer has its own address,
// "http://127.0.0.1:<port>/<secret>/<id>", where the secret is new for every server and the id is
// random. Every GET of an address starts its producer anew; HEAD answers its head alone.
//
// The server (libsoup) runs on a thread of its own. A connection that has not sent a request with
// the secret within two seconds is closed, and only a few such connections are kept at once, so
// other local programs cannot hold the connections the server's own readers need. An answer
// stays open however long its producer is silent.
#include <asio.hpp>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace shell::webview {
class ServerThread;
}

namespace shell {

// The body of one answer, as its producer writes it.
class StreamSink {
public:
    virtual ~StreamSink() = default;
    // Sends `bytes`; waits while the reader is some pieces behind. False once the reader has gone.
    virtual asio::awaitable<bool> write(std::string bytes) = 0;
};

// Writes one answer's body, on the runtime's threads; the answer ends when it returns.
using StreamProducer = std::function<asio::awaitable<void>(StreamSink&)>;

class StreamServer {
public:
    // Listens at once on a free port of 127.0.0.1; throws shell::Error when it cannot.
    // `content_type`: that of every answer.
    explicit StreamServer(std::string content_type);
    StreamServer(const StreamServer&) = delete;
    StreamServer& operator=(const StreamServer&) = delete;
    // Ends every answer still open.
    ~StreamServer();

    // The address of a new answer, with `suffix` (".ts") after its id.
    std::string offer(StreamProducer producer, std::string_view suffix = {});
    // Forgets an address: it is not found from now on; answers already going on are left alone.
    void withdraw(const std::string& address);

private:
    struct Shared;
    std::shared_ptr<Shared> shared_;
    std::unique_ptr<webview::ServerThread> server_;  // ends before `shared_` is let go
};

}  // namespace shell
