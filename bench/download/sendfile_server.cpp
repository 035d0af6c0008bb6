/*
 * Serves one file over HTTP on a loopback port the kernel picks. The constructor binds, listens
 * and starts an acceptor thread, which hands each connection to a detached thread running serve.
 * The destructor shuts the listener down so that accept fails, and only then joins the acceptor.
 */
#include "sendfile_server.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/sendfile.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>
#include <string>

namespace kelvo::bench {

SendfileServer::SendfileServer(std::filesystem::path file) : file_(std::move(file)) {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The zeroed address asks for port 0, so bind takes a free port; getsockname reads back which
    // one.
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 || ::listen(listener_, 16) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        throw std::runtime_error("cannot listen on 127.0.0.1");
    port_ = ntohs(address.sin_port);
    acceptor_ = std::thread([this] {
        for (;;) {
            const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0) return;   // the listener was shut down
            std::thread([this, client] { serve(client); }).detach();
        }
    });
}

SendfileServer::~SendfileServer() {
    ::shutdown(listener_, SHUT_RDWR);
    ::close(listener_);
    // The join returns only because the shutdown above made the blocked accept4 fail.
    acceptor_.join();
}

void SendfileServer::serve(int client) const {
    // Read the request head; its contents do not matter.
    std::string head;
    char buffer[4096];
    while (head.find("\r\n\r\n") == std::string::npos) {
        const ssize_t n = ::read(client, buffer, sizeof buffer);
        // If the peer closes or errors before a full head arrives, the socket is closed without an
        // answer.
        if (n <= 0) return (void)::close(client);
        head.append(buffer, static_cast<std::size_t>(n));
    }
    const int file = ::open(file_.c_str(), O_RDONLY | O_CLOEXEC);
    const off_t size = static_cast<off_t>(std::filesystem::file_size(file_));
    const std::string answer = "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
                               std::to_string(size) + "\r\nConnection: close\r\n\r\n";
    if (::write(client, answer.data(), answer.size()) == static_cast<ssize_t>(answer.size())) {
        off_t offset = 0;
        // sendfile moves offset forward itself. Each call asks for the rest, and the loop ends at
        // the size, or when a call sends nothing or fails.
        while (offset < size && ::sendfile(client, file, &offset, static_cast<std::size_t>(size - offset)) > 0) {
        }
    }
    ::close(file);
    ::close(client);
}

}  // namespace kelvo::bench
