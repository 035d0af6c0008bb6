#pragma once
// Reading one IPC request: the command from the address's path, the call's id and flags from
// its query, the argument from its body. Everything here comes from the page, unchecked.
#include <string>
#include <string_view>

#include "shell/ipc.hpp"

namespace shell::webview {

struct RequestAddress {
    std::string_view path;   // after the host, with its leading "/"
    std::string_view query;  // after "?", without the fragment
};

// "scheme://host/path?query#fragment", still percent-encoded.
RequestAddress split_address(std::string_view uri);

// The value of `key` in a query of "key=value" pairs joined by "&", still encoded; empty
// when the key is absent or has no value.
std::string_view query_value(std::string_view query, std::string_view key);

// Whether the query carries the key that only the top frame's bridge knows.
bool from_top_frame(std::string_view query, std::string_view frame_key);

// `encoded_command` is the address's path after the bridge's base. A missing command name or
// callback id, or a body that should be JSON and is not, throws shell::Error.
std::string read_command(std::string_view encoded_command);
std::string read_callback_id(std::string_view query);
ipc::Payload read_payload(std::string_view query, std::string body);

}  // namespace shell::webview
