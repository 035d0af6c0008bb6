/*
 * Builds replies and delivers each one through a one-shot channel. JSON-kind replies carry text
 * that is already serialized JSON; bytes replies carry raw data with the last flag set.
 * ReplyChannel keeps its responder in a slot behind a shared_ptr, guarded by a mutex, so copies of
 * a channel share one responder and the first send uses it up. text_to_json does the JSON string
 * quoting that the text and error replies rely on.
 */
#include "shell/error.hpp"
#include "shell/ipc.hpp"

namespace shell::ipc {

Reply Reply::json(const Json& value) { return Reply{true, dump_json(value), false}; }
Reply Reply::text(std::string_view text) { return Reply{true, text_to_json(text), false}; }
Reply Reply::null() { return Reply{true, "null", false}; }
Reply Reply::error(std::string_view text) { return Reply{false, text_to_json(text), false}; }
Reply Reply::bytes(std::string data) { return Reply{true, std::move(data), true}; }

ReplyChannel::ReplyChannel(Responder responder) : slot_(std::make_shared<Slot>()) {
    slot_->responder = std::move(responder);
}

// The responder is taken out and the slot cleared under the lock, so a second send through this
// channel or any copy of it ends in fatal. The responder runs while the lock is still held.
void ReplyChannel::send(Reply reply) const {
    std::unique_lock guard(slot_->lock);
    if (!slot_->responder) fatal("resolver consumed");
    Responder responder = std::move(slot_->responder);
    slot_->responder = nullptr;
    responder(std::move(reply));
}

std::string text_to_json(std::string_view text) {
    static constexpr char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size() + 2);
    out.push_back('"');
    for (unsigned char c : text) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\b': out += "\\b"; break;
            case '\t': out += "\\t"; break;
            case '\n': out += "\\n"; break;
            case '\f': out += "\\f"; break;
            case '\r': out += "\\r"; break;
            default:
                if (c < 0x20) {
                    out += "\\u00";
                    out.push_back(hex[c >> 4]);
                    out.push_back(hex[c & 0xF]);
                } else {
                    out.push_back(static_cast<char>(c));
                }
        }
    }
    out.push_back('"');
    return out;
}

}  // namespace shell::ipc
