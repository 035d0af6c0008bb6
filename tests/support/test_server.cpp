/*
 * Runs a small HTTP/1.1 server for tests on an IPv4 loopback port, plain or TLS, with one thread
 * accepting connections and one detached thread per connection. Each connection reads requests
 * with blocking GIO calls that one shared cancellable can end, and State::answer routes each
 * request by its path to a canned behaviour: files under a root, a live playlist that grows per
 * fetch or over time, redirects, echoes, stalls, cuts, large, dripped and compressed bodies. Every
 * request target goes into a log, and /big records its progress per id; /__log and /__sent read
 * both back. The destructor sets `stopping`, cancels all I/O, joins the acceptor and then waits
 * until every connection thread has finished.
 */
#include "test_server.hpp"

#include <gio/gio.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace kelvo::testing {
namespace {

namespace fs = std::filesystem;
using Headers = std::vector<std::pair<std::string, std::string>>;
using Query = std::map<std::string, std::string>;

// Lowercases byte by byte through tolower on unsigned char, so only ASCII letters change; header
// names and values are compared in this form.
std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// Strips only spaces and tabs, from both ends; an all-blank value becomes empty.
std::string trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return std::string(text);
}

// A '%' is decoded only when two hex digits follow it, otherwise it is kept as is; '+' turns into
// a space only when asked, which parse_query does and serve_file does not. Example with
// plus_is_space: "a%20b+c%zz" gives "a b c%zz".
std::string percent_decode(std::string_view text, bool plus_is_space) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
            out += static_cast<char>(std::stoi(std::string(text.substr(i + 1, 2)), nullptr, 16));
            i += 2;
        } else {
            out += plus_is_space && text[i] == '+' ? ' ' : text[i];
        }
    }
    return out;
}

// The first value of each name; names without a value are left out.
Query parse_query(std::string_view query) {
    // try_emplace keeps the first value of a repeated name, and a pair with no '=' or nothing
    // after it is skipped: "x=1&x=2&y=&z" gives {x: "1"}.
    Query values;
    while (!query.empty()) {
        const auto end = query.find('&');
        const auto pair = query.substr(0, end);
        const auto equals = pair.find('=');
        if (equals != std::string_view::npos && equals + 1 < pair.size())
            values.try_emplace(percent_decode(pair.substr(0, equals), true),
                               percent_decode(pair.substr(equals + 1), true));
        if (end == std::string_view::npos) break;
        query.remove_prefix(end + 1);
    }
    return values;
}

// Because parse_query never stores empty values, a parameter given as empty also gets the fallback
// here.
std::string value_or(const Query& query, const std::string& name, const std::string& fallback) {
    const auto found = query.find(name);
    return found == query.end() ? fallback : found->second;
}

std::string media_type(const std::string& path) {
    if (path.ends_with(".m3u8")) return "application/vnd.apple.mpegurl";
    if (path.ends_with(".ts")) return "video/mp2t";
    return "application/octet-stream";
}

// Unlisted codes get an empty phrase, so head writes a status line such as "HTTP/1.1 418 " unless
// a reason is passed.
std::string reason_phrase(int status) {
    switch (status) {
        case 100: return "Continue";
        case 200: return "OK";
        case 206: return "Partial Content";
        case 301: return "Moved Permanently";
        case 302: return "Found";
        case 303: return "See Other";
        case 307: return "Temporary Redirect";
        case 308: return "Permanent Redirect";
        case 400: return "Bad Request";
        case 404: return "Not Found";
        case 500: return "Internal Server Error";
        case 503: return "Service Unavailable";
        default: return "";
    }
}

// Reads the whole file in binary; a missing or unreadable file gives an empty string.
std::string read_file(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// Two hex digits make one byte and a trailing odd digit is dropped: "41ff7" gives the bytes 0x41
// and 0xFF.
std::string hex_bytes(std::string_view hex) {
    std::string bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes += static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16));
    return bytes;
}

// `text` compressed as HTTP names it: "gzip", or "deflate" (a zlib stream).
std::string compressed(const std::string& text, const std::string& encoding) {
    z_stream stream{};
    // Window bits 15 give a zlib wrapper; adding 16 makes zlib write a gzip header and trailer.
    const int window = encoding == "gzip" ? 15 + 16 : 15;
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, window, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflateInit2 failed");
    // deflateBound is an upper limit for this input, so one deflate call with Z_FINISH has room to
    // end the stream; the string is cut down to total_out afterwards.
    std::string out(deflateBound(&stream, text.size()), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    stream.avail_in = static_cast<uInt>(text.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int result = deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    // Checked only after deflateEnd, so the stream's memory is freed on failure too.
    if (result != Z_STREAM_END) throw std::runtime_error("deflate failed");
    return out;
}

struct Request {
    std::string method;
    std::string target;  // as sent: path and query, still encoded
    // The target up to '?', with any scheme and authority removed, still percent-encoded.
    std::string path;
    Query query;
    Headers headers;
    std::string body;
    // Set by read_request: true only for HTTP/1.1 without "Connection: close".
    bool keep_alive = true;

    // `name` must already be lowercase; keys are compared lowercased, the first match wins, and an
    // absent header gives an empty string.
    std::string header(const std::string& name) const {
        for (const auto& [key, value] : headers)
            if (lower(key) == name) return value;
        return {};
    }
};

// One accepted connection, plain or TLS, read and written with blocking calls that the
// server's cancellable ends.
class Connection {
public:
    // Only borrows the two streams of `stream`; the caller keeps `stream` alive for as long as
    // this connection is used.
    Connection(GIOStream* stream, GCancellable* cancellable)
        : in_(g_io_stream_get_input_stream(stream)),
          out_(g_io_stream_get_output_stream(stream)),
          cancellable_(cancellable) {}

    bool write(std::string_view bytes) {
        gsize written = 0;
        // Writes until every byte is out; an error or cancellation gives false.
        return g_output_stream_write_all(out_, bytes.data(), bytes.size(), &written, cancellable_, nullptr) != 0;
    }

    // Reads into buffer_ until a blank line ends the head, then reads exactly Content-Length more
    // bytes; anything past that stays in buffer_ for the next request on the same connection.
    std::optional<Request> read_request() {
        std::size_t end;
        while ((end = buffer_.find("\r\n\r\n")) == std::string::npos)
            if (!fill()) return std::nullopt;
        std::istringstream head(buffer_.substr(0, end));
        buffer_.erase(0, end + 4);
        Request request;
        std::string version, line;
        std::getline(head, line);
        // The request line is split on whitespace; a missing part stays empty, and an empty
        // version leaves keep_alive false.
        std::istringstream(line) >> request.method >> request.target >> version;
        while (std::getline(head, line)) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            const auto colon = line.find(':');
            if (colon != std::string::npos)
                request.headers.emplace_back(line.substr(0, colon), trim(line.substr(colon + 1)));
        }
        const auto question = request.target.find('?');
        request.path = request.target.substr(0, question);
        // A proxy's request names the whole address: its path starts after the authority.
        if (const auto scheme = request.path.find("://"); scheme != std::string::npos)
            request.path = request.path.substr(std::min(request.path.size(), request.path.find('/', scheme + 3)));
        if (question != std::string::npos)
            request.query = parse_query(std::string_view(request.target).substr(question + 1));
        request.keep_alive = version == "HTTP/1.1" && lower(request.header("connection")) != "close";
        // 100 Continue goes out before the body is read, since a client waiting for it holds the
        // body back; a failed write ends the connection.
        if (lower(request.header("expect")) == "100-continue" && !write("HTTP/1.1 100 Continue\r\n\r\n"))
            return std::nullopt;
        const std::string length = request.header("content-length");
        // The body is read only by Content-Length; without that header it is empty, and a value
        // that is not a number throws from stoul.
        const std::size_t size = length.empty() ? 0 : std::stoul(length);
        while (buffer_.size() < size)
            if (!fill()) return std::nullopt;
        request.body = buffer_.substr(0, size);
        buffer_.erase(0, size);
        return request;
    }

private:
    // One read of up to 16 KiB; end of stream, an error or cancellation all give false.
    bool fill() {
        char chunk[16384];
        const gssize got = g_input_stream_read(in_, chunk, sizeof chunk, cancellable_, nullptr);
        if (got <= 0) return false;
        buffer_.append(chunk, static_cast<std::size_t>(got));
        return true;
    }

    GInputStream* in_;
    GOutputStream* out_;
    GCancellable* cancellable_;
    std::string buffer_;
};

}  // namespace

// Connection threads hold this through shared_from_this, so it lives until the last of them
// finishes even if the TestServer is gone first.
struct TestServer::State : std::enable_shared_from_this<State> {
    fs::path root;
    GTlsCertificate* certificate = nullptr;
    GSocketListener* listener = g_socket_listener_new();
    GCancellable* cancellable = g_cancellable_new();
    std::thread acceptor;

    // The mutex guards every field below it; `changed` is signalled when stopping is set and when
    // a connection ends.
    std::mutex mutex;
    std::condition_variable changed;
    bool stopping = false;
    int open_connections = 0;
    std::vector<std::string> log;
    // live_fetches counts fetches per playlist path (counting mode); live_started keeps the first
    // fetch time per full target (timed mode).
    std::map<std::string, int> live_fetches;
    std::map<std::string, std::chrono::steady_clock::time_point> live_started;  // by request target
    // Progress of /big per id, as read back by /__sent.
    std::map<std::string, nlohmann::json> sent;

    ~State() {
        g_object_unref(listener);
        g_object_unref(cancellable);
        if (certificate) g_object_unref(certificate);
    }

    // Waits `duration`; false when the server stops meanwhile.
    bool pause(std::chrono::milliseconds duration) {
        // The predicate wakes the wait as soon as stopping is set, and wait_for then returns true,
        // so pause gives false; after the full duration it gives true.
        std::unique_lock lock(mutex);
        return !changed.wait_for(lock, duration, [this] { return stopping; });
    }

    void accept_all() {
        for (;;) {
            // Blocks until a client connects; a failure that is not a cancellation is retried, and
            // cancellation is the only way out of the loop.
            GSocketConnection* accepted = g_socket_listener_accept(listener, nullptr, cancellable, nullptr);
            if (!accepted) {
                if (g_cancellable_is_cancelled(cancellable)) return;
                continue;
            }
            {
                std::lock_guard lock(mutex);
                // Counted before the thread starts, so the destructor's wait for zero cannot miss
                // a connection that was just accepted.
                ++open_connections;
            }
            // The thread is detached; it keeps State alive through `self`, and it decrements the
            // count and notifies under the lock once serve returns.
            std::thread([self = shared_from_this(), accepted] {
                self->serve(accepted);
                std::lock_guard lock(self->mutex);
                --self->open_connections;
                self->changed.notify_all();
            }).detach();
        }
    }

    void serve(GSocketConnection* accepted) {
        GIOStream* stream = G_IO_STREAM(accepted);
        // With a certificate, the accepted connection is wrapped for TLS, this reference to the
        // plain connection is dropped, and a failed handshake or cancellation ends it.
        if (certificate) {
            stream = G_IO_STREAM(g_tls_server_connection_new(stream, certificate, nullptr));
            g_object_unref(accepted);
            if (!stream) return;
            if (!g_tls_connection_handshake(G_TLS_CONNECTION(stream), cancellable, nullptr)) {
                g_object_unref(stream);
                return;
            }
        }
        Connection connection(stream, cancellable);
        // Serves requests in order until reading fails, answer asks to end, or the client did not
        // ask to keep the connection.
        while (auto request = connection.read_request()) {
            {
                std::lock_guard lock(mutex);
                // Logged before answering, so a /__log request appears in its own answer.
                log.push_back(request->target);
            }
            if (!answer(connection, *request) || !request->keep_alive) break;
        }
        g_io_stream_close(stream, nullptr, nullptr);
        g_object_unref(stream);
    }

    // Status line, one line per header, then the blank line; a given reason replaces the standard
    // phrase.
    static std::string head(int status, const Headers& headers, std::string reason = {}) {
        std::string text =
            "HTTP/1.1 " + std::to_string(status) + " " + (reason.empty() ? reason_phrase(status) : reason) + "\r\n";
        for (const auto& [name, value] : headers) text += name + ": " + value + "\r\n";
        return text + "\r\n";
    }

    static bool send_body(Connection& connection, const Request& request, int status, const std::string& body,
                          const std::string& type = "text/plain", const std::string& reason = {}, Headers extra = {}) {
        Headers headers = {{"Content-Type", type}, {"Content-Length", std::to_string(body.size())}};
        headers.insert(headers.end(), extra.begin(), extra.end());
        // Every body answer carries Content-Type and Content-Length; HEAD gets the same head, with
        // the body's length, but no body.
        return connection.write(head(status, headers, reason)) && (request.method == "HEAD" || connection.write(body));
    }

    // Answers one request; false when the connection is to end.
    bool answer(Connection& connection, const Request& request) {
        const std::string& path = request.path;
        const Query& query = request.query;
        // Routing is by path prefix, and substr drops it: "/files/" is 7 characters, so
        // "/files/vod/a.ts" serves "vod/a.ts".
        if (path.starts_with("/files/")) return serve_file(connection, request, path.substr(7));
        if (path.starts_with("/live/")) return serve_live(connection, request, path.substr(6));
        // Any status with an unusual reason: "/status/503" answers "HTTP/1.1 503 Made Up Phrase".
        // A non-number throws from stoi.
        if (path.starts_with("/status/"))
            return send_body(connection, request, std::stoi(path.substr(8)), "status body", "text/plain",
                             "Made Up Phrase");
        // Example: "/redirect?code=301&to=/x". Without parameters the answer is 302 with an empty
        // Location.
        if (path == "/redirect")
            return send_body(connection, request, std::stoi(value_or(query, "code", "302")), "moved", "text/plain", {},
                             {{"Location", value_or(query, "to", "")}});
        // "/chain/N" redirects to N-1 until 0, which answers 200 "end": "/chain/2" takes two
        // redirects.
        if (path.starts_with("/chain/")) {
            const int left = std::stoi(path.substr(7));
            if (left == 0) return send_body(connection, request, 200, "end");
            return send_body(connection, request, 302, "", "text/plain", {},
                             {{"Location", "/chain/" + std::to_string(left - 1)}});
        }
        if (path == "/echo") {
            // Header names are lowercased and only the first value of each name is kept.
            nlohmann::json headers = nlohmann::json::object();
            for (const auto& [name, value] : request.headers)
                if (!headers.contains(lower(name))) headers[lower(name)] = value;
            const nlohmann::json echoed = {
                {"method", request.method}, {"path", request.target}, {"headers", headers}, {"body", request.body}};
            // The replace handler stops dump from throwing on a body that is not valid UTF-8.
            return send_body(connection, request, 200,
                             echoed.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace), "application/json");
        }
        // Raw bytes from the hex parameter, with the status from "status" and Content-Type only
        // when "ct" is given; this path writes the body even for HEAD.
        if (path == "/body") {
            const std::string body = hex_bytes(value_or(query, "hex", ""));
            Headers headers;
            if (query.contains("ct")) headers.emplace_back("Content-Type", query.at("ct"));
            headers.emplace_back("Content-Length", std::to_string(body.size()));
            return connection.write(head(std::stoi(value_or(query, "status", "200")), headers)) &&
                   connection.write(body);
        }
        // Writes nothing and waits until the server stops, then ends the connection.
        if (path == "/stall-head") {
            pause(std::chrono::hours(1));
            return false;
        }
        // Both announce max(1000, 2 × sent) bytes and never finish: with sent=100 the length is
        // 1000, /cut writes 100 bytes and closes, and /stall-body writes 10 and waits for the
        // stop.
        if (path == "/stall-body" || path == "/cut") {
            const std::size_t sent = std::stoul(value_or(query, "sent", "100"));
            const bool stall = path == "/stall-body";
            if (!connection.write(
                    head(200, {{"Content-Length", std::to_string(std::max<std::size_t>(1000, 2 * sent))}})) ||
                !connection.write(std::string(stall ? 10 : sent, 'x')))
                return false;
            if (stall) pause(std::chrono::hours(1));
            return false;
        }
        if (path == "/big") return send_big(connection, query);
        if (path == "/compressed") {
            // `text` repeated `times` times, sent with Content-Encoding `encoding`.
            std::string text;
            // Example: text=ab&times=3 compresses "ababab".
            for (int left = std::stoi(value_or(query, "times", "1")); left > 0; --left)
                text += value_or(query, "text", "");
            const std::string encoding = value_or(query, "encoding", "gzip");
            return send_body(connection, request, 200, compressed(text, encoding), "application/xml", {},
                             {{"Content-Encoding", encoding}});
        }
        if (path == "/__sent") {
            std::lock_guard lock(mutex);
            // An id that /big never recorded answers sent 0 and state "unknown".
            const auto found = sent.find(value_or(query, "id", ""));
            const nlohmann::json answer =
                found == sent.end() ? nlohmann::json{{"sent", 0}, {"state", "unknown"}} : found->second;
            return send_body(connection, request, 200, answer.dump(), "application/json");
        }
        if (path == "/drip") return drip(connection, query);
        if (path == "/cut-chunked") {
            // One chunk of 0x64 = 100 bytes, then the connection closes without the closing
            // zero-size chunk.
            connection.write(head(200, {{"Transfer-Encoding", "chunked"}}) + "64\r\n" + std::string(100, 'x') + "\r\n");
            return false;
        }
        // Closes without sending any answer.
        if (path == "/drop") return false;
        if (path == "/__log") {
            std::string body;
            {
                std::lock_guard lock(mutex);
                // Every logged target, in arrival order, one per line.
                for (const auto& target : log) body += (body.empty() ? "" : "\n") + target;
            }
            return send_body(connection, request, 200, body);
        }
        return send_body(connection, request, 404, "not found");
    }

    // Sends `size` bytes of a 64 KiB block holding 0..255 over and over; since the block size is a
    // multiple of 256, body byte n is n % 256. Example: size=100000 goes out as 65536 and then
    // 34464 bytes.
    bool send_big(Connection& connection, const Query& query) {
        const std::uint64_t size = std::stoull(value_or(query, "size", "0"));
        const std::string tag = value_or(query, "id", "");
        const bool unsized = value_or(query, "unsized", "0") == "1";
        // Updates sent[id] after every piece, so /__sent can watch the transfer; without an id
        // nothing is recorded.
        const auto record = [&](std::uint64_t bytes, const char* state) {
            if (tag.empty()) return;
            std::lock_guard lock(mutex);
            sent[tag] = {{"sent", bytes}, {"state", state}};
        };
        Headers headers;
        if (!unsized) headers.emplace_back("Content-Length", std::to_string(size));
        if (!connection.write(head(200, headers))) return false;
        std::string block(65536, '\0');
        for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>(i % 256);
        std::uint64_t sent_bytes = 0;
        while (sent_bytes < size) {
            const auto piece = static_cast<std::size_t>(std::min<std::uint64_t>(block.size(), size - sent_bytes));
            if (!connection.write(std::string_view(block).substr(0, piece))) {
                record(sent_bytes, "broken");
                return false;
            }
            sent_bytes += piece;
            record(sent_bytes, "sending");
        }
        record(sent_bytes, "finished");
        // Without Content-Length only closing the connection ends the body, so false is returned
        // to close it.
        return !unsized;  // an unsized body ends with the connection
    }

    bool drip(Connection& connection, const Query& query) {
        // Sends `count` pieces of `size` bytes, `every` milliseconds apart, either with
        // Content-Length count × size or as chunks; byte j of piece i is (i + j) % 256.
        const int count = std::stoi(value_or(query, "count", "1"));
        const std::size_t size = std::stoul(value_or(query, "size", "1"));
        const std::chrono::milliseconds every(std::stoi(value_or(query, "every", "0")));
        const bool chunked = value_or(query, "chunked", "0") == "1";
        const Headers headers = {
            chunked ? std::pair<std::string, std::string>{"Transfer-Encoding", "chunked"}
                    : std::pair<std::string, std::string>{"Content-Length", std::to_string(count * size)}};
        // "head=1": the head too goes a byte at a time, `every` apart.
        const std::string answer_head = head(200, headers);
        if (value_or(query, "head", "0") == "1") {
            // Pauses before each byte but the first, and stops early if the server stops
            // meanwhile.
            for (std::size_t at = 0; at < answer_head.size(); ++at)
                if ((at > 0 && !pause(every)) || !connection.write(answer_head.substr(at, 1))) return false;
        } else if (!connection.write(answer_head)) {
            return false;
        }
        for (int index = 0; index < count; ++index) {
            if (index > 0 && !pause(every)) return false;
            std::string piece(size, '\0');
            for (std::size_t offset = 0; offset < size; ++offset)
                piece[offset] = static_cast<char>((index + offset) % 256);
            if (chunked) {
                std::ostringstream framed;
                // The chunk size goes in hex: size 16 gives "10\r\n".
                framed << std::hex << size << "\r\n" << piece << "\r\n";
                piece = framed.str();
            }
            if (!connection.write(piece)) return false;
        }
        // The zero-size chunk ends a chunked body.
        return !chunked || connection.write("0\r\n\r\n");
    }

    bool serve_file(Connection& connection, const Request& request, const std::string& relative) {
        std::error_code error;
        // weakly_canonical resolves ".." and links before the prefix check against the canonical
        // root; anything that fails it, or is not a regular file, answers 404.
        const fs::path full = fs::weakly_canonical(root / percent_decode(relative, false), error);
        const fs::path base = fs::weakly_canonical(root, error);
        const bool inside = !error && full.string().starts_with(base.string());
        if (!inside || !fs::is_regular_file(full, error)) return send_body(connection, request, 404, "not found");
        // The whole file is always sent with status 200; Range is not read.
        return send_body(connection, request, 200, read_file(full), media_type(full.string()));
    }

    bool serve_live(Connection& connection, const Request& request, const std::string& relative) {
        const fs::path asked(relative);
        // Only index.m3u8 is built live; every other name is served as a file from the root.
        if (asked.filename() != "index.m3u8") return serve_file(connection, request, relative);
        std::vector<std::pair<std::string, std::string>> segments;  // #EXTINF line, address
        // Each segment address is paired with the last #EXTINF line before it.
        std::istringstream lines(read_file(root / asked));
        std::string line, info;
        while (std::getline(lines, line)) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (line.starts_with("#EXTINF"))
                info = line;
            else if (!line.empty() && line.front() != '#')
                segments.emplace_back(info, line);
        }
        const int count = static_cast<int>(segments.size());
        // Parameters: window (segments listed, default 3), initial (segments at the first fetch,
        // 2), step (added per fetch, 1), and every (milliseconds per new segment, which selects
        // timed mode).
        const int window = std::stoi(value_or(request.query, "window", "3"));
        const int initial = std::stoi(value_or(request.query, "initial", "2"));
        const int step = std::stoi(value_or(request.query, "step", "1"));
        const std::string every = value_or(request.query, "every", "");
        int end = 0;
        {
            std::lock_guard lock(mutex);
            if (every.empty()) {
                // Counting mode: fetch n (from 0) ends at initial + n × step, capped at count;
                // with the defaults the fetches list up to 2, 3, 4 … segments.
                end = std::min(count, initial + live_fetches[relative]++ * step);
            } else {
                const auto now = std::chrono::steady_clock::now();
                const auto since = now - live_started.try_emplace(request.target, now).first->second;
                // Timed mode: end grows by one per `every` ms since the first fetch of this exact
                // target, with no cap. Example: every=500, 1.2 s later, end = 2 + 2 = 4.
                end = initial + static_cast<int>(since / std::chrono::milliseconds(std::stoi(every)));
            }
        }
        // The media sequence is the first listed index, so a reader sees the window slide forward.
        const int start = std::max(0, end - window);
        std::string text =
            "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:2\n#EXT-X-MEDIA-SEQUENCE:" + std::to_string(start) + "\n";
        // i % count wraps around the VOD segments once timed mode runs past the last one.
        for (int i = start; i < end; ++i) text += segments[i % count].first + "\n" + segments[i % count].second + "\n";
        // The end-list marker only comes in counting mode, once every segment is listed, and not
        // with endlist=0.
        if (every.empty() && end == count && value_or(request.query, "endlist", "1") == "1") text += "#EXT-X-ENDLIST\n";
        return send_body(connection, request, 200, text, media_type("index.m3u8"));
    }
};

// Loads the certificate if TLS is asked, binds port 0 on the loopback so the system picks a free
// port, reads that port back from the bound address and starts the acceptor.
TestServer::TestServer(const std::filesystem::path& root, std::optional<ServerCertificate> tls)
    : state_(std::make_shared<State>()) {
    state_->root = root;
    if (tls) {
        GError* error = nullptr;
        state_->certificate = g_tls_certificate_new_from_files(tls->certificate.c_str(), tls->key.c_str(), &error);
        if (!state_->certificate) {
            const std::string why = error ? error->message : "unknown";
            g_clear_error(&error);
            throw std::runtime_error("test server certificate: " + why);
        }
    }
    GInetAddress* loopback = g_inet_address_new_loopback(G_SOCKET_FAMILY_IPV4);
    GSocketAddress* address = g_inet_socket_address_new(loopback, 0);
    GSocketAddress* bound = nullptr;
    const bool listening = g_socket_listener_add_address(state_->listener, address, G_SOCKET_TYPE_STREAM,
                                                         G_SOCKET_PROTOCOL_TCP, nullptr, &bound, nullptr);
    g_object_unref(address);
    g_object_unref(loopback);
    if (!listening) throw std::runtime_error("test server did not start");
    port_ = g_inet_socket_address_get_port(G_INET_SOCKET_ADDRESS(bound));
    g_object_unref(bound);
    // A plain pointer is enough here because the destructor joins the acceptor while state_ still
    // holds State.
    state_->acceptor = std::thread([state = state_.get()] { state->accept_all(); });
}

// Order matters: stopping wakes paused handlers, the cancellation ends blocking accept, read and
// write calls, the acceptor is joined before the listener closes, and the last wait lets every
// connection thread finish before the TestServer goes.
TestServer::~TestServer() {
    {
        std::lock_guard lock(state_->mutex);
        state_->stopping = true;
        state_->changed.notify_all();
    }
    g_cancellable_cancel(state_->cancellable);
    state_->acceptor.join();
    g_socket_listener_close(state_->listener);
    std::unique_lock lock(state_->mutex);
    state_->changed.wait(lock, [this] { return state_->open_connections == 0; });
}

}  // namespace kelvo::testing
