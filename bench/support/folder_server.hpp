#pragma once
// A minimal HTTP/1.1 server on 127.0.0.1 that serves the files of one folder with keep-alive,
// by sendfile(2), so that the server is never what limits a client.
#include <filesystem>
#include <thread>

namespace kelvo::bench {

class FolderServer {
public:
    explicit FolderServer(std::filesystem::path folder);
    ~FolderServer();
    int port() const { return port_; }

private:
    void serve(int client) const;

    std::filesystem::path folder_;
    int listener_ = -1;
    int port_ = 0;
    std::thread acceptor_;
};

}  // namespace kelvo::bench
