#pragma once
// The local-file protocol: serves a file only when the configured scope admits its real path
// (after "..", symbolic links and the data folder itself are resolved), opening that very
// path with no link followed, and only a regular file, in whole or as one byte range, for
// streaming by the back end.
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "shell/context.hpp"

namespace shell::webview {

// An open file descriptor, closed on destruction.
class FileHandle {
public:
    FileHandle() = default;
    explicit FileHandle(int fd) : fd_(fd) {}
    FileHandle(FileHandle&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    FileHandle& operator=(FileHandle&& other) noexcept;
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    ~FileHandle();

    int get() const { return fd_; }
    // Hands the descriptor over; the caller closes it.
    int release() { return std::exchange(fd_, -1); }

private:
    int fd_ = -1;
};

struct LocalFileAnswer {
    int status = 200;                            // 200, 206, 403, 404 or 416
    std::map<std::string, std::string> headers;  // content type, length, range, CORS
    std::string body;                            // the reason, when no file is served
    FileHandle file;                             // open for 200 and 206
    std::uint64_t offset = 0;                    // the part of the file to send
    std::uint64_t length = 0;
};

// The scope's patterns with "$APPLOCALDATA" replaced by `data_dir`, each with its folder part
// resolved as the file's path will be.
std::vector<std::string> resolve_scope(const std::vector<std::string>& patterns, const std::filesystem::path& data_dir);

// Answers one request. `encoded_path` is the percent-encoded absolute path (the address's
// path after the protocol's base), `range_header` the request's Range header or empty.
LocalFileAnswer open_local_file(const std::vector<std::string>& resolved_scope, std::string_view encoded_path,
                                std::string_view range_header, std::string_view page_origin);

}  // namespace shell::webview
