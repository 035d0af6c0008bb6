#pragma once
// Sends notices (replies and events) to the pages in batches: a JSON array of notices per call.
// A notice of which only the latest one counts, such as a job's progress, waits a short interval
// for others to go with it, and a later one with the same key takes its place meanwhile. Any
// other notice goes out at once, after every notice still waiting, so the pages get them in the
// order the host sent them and an end is never held back. UI thread only.
#include <glib.h>

#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace shell::webview {

class NoticeSender {
public:
    // How long a held notice may wait: the pages get at most four batches of them a second.
    static constexpr std::chrono::milliseconds kInterval{250};
    using SendToAll = std::function<void(const std::string& batch)>;

    explicit NoticeSender(SendToAll send_to_all) : send_to_all_(std::move(send_to_all)) {}
    ~NoticeSender();
    NoticeSender(const NoticeSender&) = delete;
    NoticeSender& operator=(const NoticeSender&) = delete;

    // To every page at once, in one batch after the held notices.
    void send(std::string_view notice);
    // To every page within kInterval, unless a later notice of the same event and key replaces it.
    void send_latest(std::string_view event, std::string_view key, std::string notice);
    // Sends the held notices now: before a notice that goes to one page alone.
    void flush();

private:
    struct Held {
        std::string key;
        std::string notice;
    };
    static gboolean on_timer(gpointer self);
    // The held notices, then `notice` if any, as one batch; empty when there is nothing to send.
    std::string take(std::string_view notice);

    SendToAll send_to_all_;
    std::vector<Held> held_;
    guint timer_ = 0;
};

}  // namespace shell::webview
