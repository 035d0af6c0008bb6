/*
 * Serves files of one folder over HTTP on the loopback interface. The constructor binds a
 * listening socket and starts an acceptor thread, which gives each accepted connection a detached
 * thread running serve. serve answers requests one after another on the same connection until the
 * peer closes it or a read fails. The destructor shuts the listener down so that accept fails and
 * the acceptor thread can be joined.
 */
#include "folder_server.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/sendfile.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <stdexcept>
#include <string>
#include <string_view>

namespace kelvo::bench {
namespace {

// Chosen by file suffix alone: "live.m3u8" gets the playlist type, "seg1.ts" the transport stream
// type, and anything else is sent as raw bytes.
std::string_view media_type(std::string_view path) {
    if (path.ends_with(".m3u8")) return "application/vnd.apple.mpegurl";
    if (path.ends_with(".ts")) return "video/mp2t";
    return "application/octet-stream";
}

}  // namespace

FolderServer::FolderServer(std::filesystem::path folder) : folder_(std::move(folder)) {
    // The address keeps sin_port zero, so bind lets the kernel pick a free port; getsockname then
    // reads back the port it chose, and port() reports it.
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 || listen(listener_, 64) != 0)
        throw std::runtime_error("cannot listen on 127.0.0.1");
    getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    // One thread per connection lets keep-alive clients each hold their own connection while new
    // ones are still accepted.
    acceptor_ = std::thread([this] {
        for (;;) {
            const int client = accept(listener_, nullptr, nullptr);
            if (client < 0) return;
            std::thread([this, client] { serve(client); }).detach();
        }
    });
}

FolderServer::~FolderServer() {
    // Shutting the listener down makes the blocked accept return an error, which ends the acceptor
    // loop; without it, join would wait forever.
    shutdown(listener_, SHUT_RDWR);
    close(listener_);
    acceptor_.join();
}

void FolderServer::serve(int client) const {
    const int one = 1;
    setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    std::string pending;
    char buffer[8192];
    for (;;) {
        std::size_t end;
        // Reads until a full header block has arrived; bytes after the blank line stay in pending
        // as the start of the next request on this connection.
        while ((end = pending.find("\r\n\r\n")) == std::string::npos) {
            const ssize_t n = recv(client, buffer, sizeof buffer, 0);
            if (n <= 0) {
                close(client);
                return;
            }
            pending.append(buffer, static_cast<std::size_t>(n));
        }
        const std::string head = pending.substr(0, end);
        // Drops the header block and its blank line (four bytes), keeping any pipelined bytes
        // after it.
        pending.erase(0, end + 4);
        const std::size_t path_start = head.find(' ') + 1;
        // The target is the text between the first and second spaces of the request line: "GET
        // /a/seg1.ts?x=1 HTTP/1.1" gives "/a/seg1.ts?x=1", then "/a/seg1.ts" once the query is
        // cut.
        std::string path = head.substr(path_start, head.find(' ', path_start) - path_start);
        path = path.substr(0, path.find('?'));
        // substr(1) drops the leading slash, because appending an absolute path to folder_ with
        // operator/ would replace folder_ instead of extending it.
        const int file = open((folder_ / path.substr(1)).c_str(), O_RDONLY | O_CLOEXEC);
        struct stat info {};
        if (path.find("..") != std::string::npos || file < 0 || fstat(file, &info) != 0) {
            const std::string answer = "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n";
            send(client, answer.data(), answer.size(), MSG_NOSIGNAL);
            if (file >= 0) close(file);
            continue;
        }
        const std::string answer = "HTTP/1.1 200 OK\r\nContent-Type: " + std::string(media_type(path)) +
                                   "\r\nContent-Length: " + std::to_string(info.st_size) + "\r\n\r\n";
        send(client, answer.data(), answer.size(), MSG_NOSIGNAL);
        off_t offset = 0;
        // sendfile advances offset itself, so the loop resends the rest after a partial write and
        // stops on an error or a zero-byte write.
        while (offset < info.st_size)
            if (sendfile(client, file, &offset, static_cast<std::size_t>(info.st_size - offset)) <= 0) break;
        close(file);
    }
}

}  // namespace kelvo::bench
