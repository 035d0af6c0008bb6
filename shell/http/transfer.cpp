// The response side of a transfer, as libcurl's callbacks see it on the HTTP thread.
#include "http/transfer.hpp"

namespace shell::http::detail {
namespace {

bool is_followed_redirect(long status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

std::string_view trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' || text.back() == '\n'))
        text.remove_suffix(1);
    return text;
}

void publish_head(Transfer& transfer, long status) {
    transfer.head_published = true;
    {
        std::lock_guard lock(transfer.mutex);
        transfer.head_ready = true;
        transfer.status = static_cast<int>(status);
        transfer.response_headers = std::move(transfer.block);
        transfer.final_url = transfer.url.display();
    }
    transfer.block.clear();
    transfer.notify();
}

// The blank line after a header block: an interim answer is skipped, a redirect that can
// be followed is remembered, anything else is the response head.
void end_of_header_block(Transfer& transfer) {
    long status = 0;
    curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &status);
    if (status >= 100 && status < 200) {
        transfer.block.clear();
        return;
    }
    if (is_followed_redirect(status)) {
        for (const auto& header : transfer.block) {
            if (!header_name_equals(header.name, "Location")) continue;
            try {
                transfer.redirect_to = transfer.url.join(header.value);
                transfer.redirect_status = static_cast<int>(status);
                transfer.block.clear();
                return;
            } catch (const UrlError&) {
                break;  // an unusable Location: the redirect itself is the answer
            }
        }
    }
    publish_head(transfer, status);
}

struct KeptBuffers {
    std::mutex mutex;
    std::vector<std::string> buffers;
};

// Never destroyed: a transfer may end while the process exits.
KeptBuffers& kept_buffers() {
    static auto* kept = new KeptBuffers();
    return *kept;
}

constexpr std::size_t kKeptBuffers = 8;

}  // namespace

std::string reused_buffer() {
    auto& kept = kept_buffers();
    std::lock_guard lock(kept.mutex);
    if (kept.buffers.empty()) return {};
    std::string buffer = std::move(kept.buffers.back());
    kept.buffers.pop_back();
    return buffer;
}

void keep_buffer(std::string buffer) {
    // A whole body read at once may be far larger than a streaming buffer: that one goes.
    if (buffer.capacity() == 0 || buffer.capacity() > 2 * kDefaultBufferSize) return;
    buffer.clear();
    auto& kept = kept_buffers();
    std::lock_guard lock(kept.mutex);
    if (kept.buffers.size() < kKeptBuffers) kept.buffers.push_back(std::move(buffer));
}

void Transfer::notify() {
    std::function<void()> wake;
    {
        std::lock_guard lock(mutex);
        wake = std::move(waiter);
        waiter = nullptr;
    }
    if (wake) wake();
}

void Transfer::notify_if_buffered() {
    if (sink) {
        const auto now = std::chrono::steady_clock::now();
        if (sunk == reported || now - last_report < report_every) return;
        last_report = now;
        {
            std::lock_guard lock(mutex);
            reported = sunk;
            report_due = true;
        }
        notify();
        return;
    }
    {
        std::lock_guard lock(mutex);
        if (whole_body || buffer.empty() || !waiter) return;
    }
    notify();
}

bool header_name_equals(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

size_t on_header_line(char* data, size_t size, size_t count, void* user) {
    auto& transfer = *static_cast<Transfer*>(user);
    const size_t length = size * count;
    if (transfer.head_published || transfer.redirect_to) return length;  // trailers, skipped hop
    const std::string_view line = trim(std::string_view(data, length));
    if (line.starts_with("HTTP/")) {
        transfer.block.clear();
    } else if (line.empty()) {
        end_of_header_block(transfer);
    } else if (const auto colon = line.find(':'); colon != std::string_view::npos) {
        transfer.block.push_back(Header{std::string(line.substr(0, colon)), std::string(trim(line.substr(colon + 1)))});
    }
    return length;
}

size_t on_body_data(char* data, size_t size, size_t count, void* user) {
    auto& transfer = *static_cast<Transfer*>(user);
    const size_t length = size * count;
    if (transfer.redirect_to) return length;
    if (transfer.sink) {
        const SinkAnswer answer = transfer.sink(std::string_view(data, length));
        // Anything but `length` makes libcurl end the transfer with a write error.
        if (answer == SinkAnswer::Failed) return 0;
        transfer.sunk += length;
        // libcurl may still hand over the rest of what it read; the sink takes that too.
        if (answer == SinkAnswer::TakenPause) curl_easy_pause(transfer.easy, CURLPAUSE_RECV);
        return length;
    }
    bool refuse, pause_after = false;
    {
        std::lock_guard lock(transfer.mutex);
        if (transfer.whole_body) {
            // The limit is the caller's, exact: a body past it is refused.
            refuse = transfer.buffer.size() + length > transfer.buffer_limit;
        } else {
            // Reception pauses once the buffer reaches its limit, but libcurl still hands over
            // the rest of what it has read (in small pieces, after the pause): that is taken
            // too, as the buffer has room for one read. A piece refused here would be copied
            // aside by libcurl into memory of its own, allocated and freed on every pause.
            const std::size_t room = transfer.buffer_limit + transfer.piece_size;
            refuse = transfer.buffer.size() + length > room;
            if (!refuse && transfer.buffer.capacity() < room)
                transfer.buffer.reserve(room);  // no regrowth piece by piece
        }
        if (!refuse) transfer.buffer.append(data, length);
        pause_after =
            !refuse && !transfer.whole_body && !transfer.paused && transfer.buffer.size() >= transfer.buffer_limit;
        if (refuse || pause_after) transfer.paused = true;
    }
    // Otherwise the HTTP thread wakes the reader after its pass. A reader that takes the
    // buffer now asks for the resume through the HTTP thread, so it comes after this pause.
    if (refuse || pause_after) transfer.notify();
    if (pause_after) curl_easy_pause(transfer.easy, CURLPAUSE_RECV);
    return refuse ? CURL_WRITEFUNC_PAUSE : length;
}

}  // namespace shell::http::detail
