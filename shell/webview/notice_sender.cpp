/*
 * Holds latest-only notices in a keyed list until a one-shot GLib timer or the next immediate send
 * drains them into one JSON array, with the held ones first.
 */
#include "webview/notice_sender.hpp"

#include <algorithm>

namespace shell::webview {

NoticeSender::~NoticeSender() {
    if (timer_) g_source_remove(timer_);
}

void NoticeSender::send(std::string_view notice) { send_to_all_(take(notice)); }

void NoticeSender::send_latest(std::string_view event, std::string_view key, std::string notice) {
    // Event and key are joined by a NUL, so event "a" with key "bc" differs from event "ab" with
    // key "c".
    std::string held_key(event);
    held_key += '\0';
    held_key += key;
    auto same = std::ranges::find(held_, held_key, &Held::key);
    if (same != held_.end())
        same->notice = std::move(notice);
    else
        held_.push_back({std::move(held_key), std::move(notice)});
    if (!timer_) timer_ = g_timeout_add(static_cast<guint>(kInterval.count()), &NoticeSender::on_timer, this);
}

void NoticeSender::flush() {
    std::string batch = take({});
    if (!batch.empty()) send_to_all_(batch);
}

gboolean NoticeSender::on_timer(gpointer self) {
    auto* sender = static_cast<NoticeSender*>(self);
    sender->timer_ = 0;
    sender->flush();
    return G_SOURCE_REMOVE;
}

std::string NoticeSender::take(std::string_view notice) {
    // Nothing held and an empty notice give an empty string, which flush skips; held "1" and "2"
    // plus notice "3" give "[1,2,3]".
    if (held_.empty() && notice.empty()) return {};
    std::string batch = "[";
    const auto add = [&batch](std::string_view one) {
        if (batch.size() > 1) batch += ',';
        batch += one;
    };
    for (const Held& held : held_) add(held.notice);
    if (!notice.empty()) add(notice);
    batch += ']';
    held_.clear();
    return batch;
}

}  // namespace shell::webview
