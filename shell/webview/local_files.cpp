/*
 * Decides whether a page may read a local file and, if so, opens it and describes the answer.
 * resolve_scope expands the configured patterns once. open_local_file then decodes the path,
 * resolves it with canonical, matches the real path against those patterns, opens exactly that
 * path without following links and checks that it is a regular file before planning the byte
 * range. Refusals carry a plain-text reason and the CORS header; a served file hands back its open
 * descriptor with the offset and length for the back end to stream.
 */
#include "webview/local_files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cctype>
#include <cerrno>

#include "shell/acl.hpp"
#include "shell/open_beneath.hpp"
#include "webview/byte_range.hpp"
#include "webview/percent_decode.hpp"

namespace shell::webview {
namespace {

constexpr std::string_view kDataDirVariable = "$APPLOCALDATA";

struct MediaType {
    std::string_view extension;
    std::string_view type;
};

// The kinds of file the page plays or reads from disk; anything else is plain bytes.
constexpr std::array kMediaTypes = {
    MediaType{"ts", "video/mp2t"},
    MediaType{"m2ts", "video/mp2t"},
    MediaType{"mp4", "video/mp4"},
    MediaType{"m4v", "video/mp4"},
    MediaType{"mkv", "video/x-matroska"},
    MediaType{"webm", "video/webm"},
    MediaType{"mov", "video/quicktime"},
    MediaType{"avi", "video/x-msvideo"},
    MediaType{"mp3", "audio/mpeg"},
    MediaType{"m4a", "audio/mp4"},
    MediaType{"aac", "audio/aac"},
    MediaType{"vtt", "text/vtt"},
    MediaType{"srt", "application/x-subrip"},
};

// Matching ignores case and the leading dot: "Clip.MP4" gives "mp4" and so video/mp4, while no
// extension or an unknown one gives plain bytes.
std::string_view media_type(const std::filesystem::path& path) {
    std::string extension = path.extension().string();
    if (!extension.empty()) extension.erase(0, 1);
    for (auto& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const auto& known : kMediaTypes)
        if (known.extension == extension) return known.type;
    return "application/octet-stream";
}

LocalFileAnswer refusal(int status, std::string reason, std::string_view page_origin) {
    LocalFileAnswer answer;
    answer.status = status;
    answer.body = std::move(reason);
    answer.headers["Content-Type"] = "text/plain; charset=utf-8";
    answer.headers["Access-Control-Allow-Origin"] = std::string(page_origin);
    return answer;
}

// A path is admitted when any one pattern matches, so an empty scope admits nothing.
bool admitted(const std::vector<std::string>& resolved_scope, std::string_view path) {
    for (const auto& pattern : resolved_scope)
        if (acl::glob_match(pattern, path)) return true;
    return false;
}

// Opens the absolute, resolved `path` from "/" with no link followed on the way (a folder
// swapped for a link after the check fails to open), non-blocking, so a FIFO or device cannot
// hold the caller. Sets errno.
FileHandle open_without_links(const std::filesystem::path& path) {
    // Opening from "/" lets open_beneath walk the whole relative path itself, so each component is
    // checked at open time rather than trusting the earlier canonical result.
    const int root = ::open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (root < 0) return FileHandle();
    FileHandle file(open_beneath(root, path.relative_path(), O_RDONLY | O_NONBLOCK | O_NOCTTY));
    // close() may overwrite errno, so the open's error is saved and restored for the caller's
    // ENOENT check.
    const int error = errno;
    ::close(root);
    errno = error;
    return file;
}

}  // namespace

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept {
    // The self-check keeps a self-move from closing the descriptor it would then go on holding.
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

FileHandle::~FileHandle() {
    if (fd_ >= 0) ::close(fd_);
}

std::vector<std::string> resolve_scope(const std::vector<std::string>& patterns,
                                       const std::filesystem::path& data_dir) {
    std::vector<std::string> resolved;
    for (auto pattern : patterns) {
        if (pattern.starts_with(kDataDirVariable))
            pattern = data_dir.string() + pattern.substr(kDataDirVariable.size());
        else if (pattern.starts_with('$'))
            continue;  // a folder this platform does not name
        // The literal folder part, resolved like the requested path so a symbolic link in
        // the data folder's own path does not turn every file away.
        auto glob = pattern.find_first_of("*?[");
        // With no wildcard, glob is npos and rfind takes the last slash, so the folder part before
        // the file name is what gets resolved.
        auto slash = pattern.rfind('/', glob);
        if (slash == std::string::npos || slash == 0) {
            resolved.push_back(pattern);
            continue;
        }
        std::error_code error;
        auto folder = std::filesystem::weakly_canonical(pattern.substr(0, slash), error);
        // If resolving the folder fails, the pattern is kept as written.
        resolved.push_back(error ? pattern : folder.string() + pattern.substr(slash));
    }
    return resolved;
}

LocalFileAnswer open_local_file(const std::vector<std::string>& resolved_scope, std::string_view encoded_path,
                                std::string_view range_header, std::string_view page_origin) {
    auto decoded = percent_decode(encoded_path);
    if (!decoded || !decoded->starts_with('/')) return refusal(403, "Forbidden: not an absolute path", page_origin);

    std::error_code error;
    const std::filesystem::path requested(*decoded);
    auto real = std::filesystem::canonical(requested, error);
    if (error) {
        // Say "not found" only for a path that the scope would have admitted.
        std::error_code ignored;
        // weakly_canonical resolves only the part that exists, so a missing file under an admitted
        // folder gets 404 while anything outside the scope gets 403, and the page learns nothing
        // about files out of scope.
        bool in_scope = admitted(resolved_scope, std::filesystem::weakly_canonical(requested, ignored).string());
        return in_scope ? refusal(404, "Not Found", page_origin) : refusal(403, "Forbidden", page_origin);
    }
    if (!admitted(resolved_scope, real.string())) return refusal(403, "Forbidden", page_origin);

    FileHandle file = open_without_links(real);
    // The path resolved but was gone by the time it was opened.
    if (file.get() < 0 && errno == ENOENT) return refusal(404, "Not Found", page_origin);
    struct stat info {};
    // A directory, FIFO or device is refused even when the scope admits its path.
    if (file.get() < 0 || ::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode))
        return refusal(403, "Forbidden", page_origin);

    const auto size = static_cast<std::uint64_t>(info.st_size);
    const auto plan = plan_range(range_header, size);
    if (plan.kind == RangePlan::Kind::Unsatisfiable) {
        auto answer = refusal(416, "Range Not Satisfiable", page_origin);
        answer.headers["Content-Range"] = "bytes */" + std::to_string(size);
        return answer;
    }

    LocalFileAnswer answer;
    answer.status = plan.kind == RangePlan::Kind::Partial ? 206 : 200;
    answer.file = std::move(file);
    answer.offset = plan.offset;
    answer.length = plan.length;
    answer.headers["Content-Type"] = std::string(media_type(real));
    answer.headers["Content-Length"] = std::to_string(plan.length);
    answer.headers["Accept-Ranges"] = "bytes";
    answer.headers["Access-Control-Allow-Origin"] = std::string(page_origin);
    answer.headers["Access-Control-Expose-Headers"] = "Content-Range, Content-Length, Accept-Ranges";
    answer.headers["Cache-Control"] = "no-store";
    // Example: offset 100 and length 50 of a 1000-byte file give "bytes 100-149/1000".
    if (plan.kind == RangePlan::Kind::Partial)
        answer.headers["Content-Range"] = "bytes " + std::to_string(plan.offset) + "-" +
                                          std::to_string(plan.offset + plan.length - 1) + "/" + std::to_string(size);
    return answer;
}

}  // namespace shell::webview
