#pragma once
// One IPC call from the page: command name, payload, permission entry, reply channel.
// Every call is answered exactly once; the reply channel enforces it.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <variant>
#include <vector>

#include "shell/json.hpp"

namespace shell {
class AppHandle;
namespace acl {
struct Scope;
}
}  // namespace shell

namespace shell::ipc {

using Bytes = std::vector<std::uint8_t>;
// The page's argument: normally a JSON value, or raw bytes for large bodies.
using Payload = std::variant<Json, Bytes>;

// What goes back to the page. `ok` resolves the page's promise, otherwise it rejects.
// `body` is JSON text unless `binary` is set (raw bytes, e.g. a fetched body chunk).
struct Reply {
    bool ok = true;
    std::string body = "null";
    bool binary = false;

    static Reply json(const Json& value);
    static Reply text(std::string_view text);  // a JSON string literal
    static Reply null();
    static Reply error(std::string_view text);  // rejects with exactly this text
    static Reply bytes(std::string data);
};

using Responder = std::function<void(Reply)>;

// Shared slot around the responder: taken out once, under a lock.
class ReplyChannel {
public:
    explicit ReplyChannel(Responder responder);
    // Sends the reply. A second reply on one call is a fatal error ("resolver consumed").
    void send(Reply reply) const;

private:
    struct Slot {
        std::mutex lock;
        Responder responder;
    };
    std::shared_ptr<Slot> slot_;
};

struct Call {
    std::string command;
    Payload payload;
    std::string origin;     // origin of the calling frame
    bool top_level = true;  // false for a sub-frame
    std::string window = "main";
    const acl::Scope* scope = nullptr;  // the permission entry's scope, if any
    std::shared_ptr<AppHandle> app;
    ReplyChannel reply;
};

// --- argument readers: each throws shell::Error with the invalid-arguments text ----------

// The JSON member `key` of the call's argument object (missing key / bytes payload fail).
const Json& arg_lookup(const Call& call, std::string_view key);
// A JSON string member; another kind of value fails with "invalid type: …, expected a string".
std::string arg_text(const Call& call, std::string_view key);
// Formats "invalid args `key` for command `name`: cause".
std::string invalid_args(std::string_view key, std::string_view command, std::string_view cause);
// The serde-style description of a JSON value used in "invalid type: " causes:
// null, boolean `true`, integer `5`, floating point `1.5`, string "x", sequence, map.
std::string describe_json_value(const Json& value);

// A text result as a JSON string literal (quotation mark, backslash and controls escaped).
std::string text_to_json(std::string_view text);

}  // namespace shell::ipc
