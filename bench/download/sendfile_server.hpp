#pragma once
// A minimal HTTP/1.1 server on 127.0.0.1 that answers every GET with one file, sent by
// sendfile(2) so that the server is never what limits a download.
#include <filesystem>
#include <thread>

namespace kelvo::bench {

class SendfileServer {
public:
    explicit SendfileServer(std::filesystem::path file);
    ~SendfileServer();
    int port() const { return port_; }

private:
    void serve(int client) const;

    std::filesystem::path file_;
    int listener_ = -1;
    int port_ = 0;
    std::thread acceptor_;
};

}  // namespace kelvo::bench
