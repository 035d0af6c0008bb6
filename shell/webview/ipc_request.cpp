/*
 * Pulls the pieces of an IPC request out of a raw address and body without relying on any of them
 * being well formed. The address is split into path and query, query values are looked up as
 * still-encoded slices, and the read_ functions decode the command and id and build the payload.
 * Each read_ function throws shell::Error with a message that the caller sends back to the page.
 */
#include "webview/ipc_request.hpp"

#include "shell/error.hpp"
#include "webview/percent_decode.hpp"
#include "webview/secret_token.hpp"

namespace shell::webview {

RequestAddress split_address(std::string_view uri) {
    if (auto fragment = uri.find('#'); fragment != std::string_view::npos) uri = uri.substr(0, fragment);
    RequestAddress address;
    if (auto question = uri.find('?'); question != std::string_view::npos) {
        address.query = uri.substr(question + 1);
        uri = uri.substr(0, question);
    }
    auto authority = uri.find("://");
    auto path = authority == std::string_view::npos ? std::string_view::npos : uri.find('/', authority + 3);
    address.path = path == std::string_view::npos ? std::string_view("/") : uri.substr(path);
    return address;
}

std::string_view query_value(std::string_view query, std::string_view key) {
    while (!query.empty()) {
        auto end = query.find('&');
        auto pair = query.substr(0, end);
        auto equals = pair.find('=');
        // The first pair with the key wins; a bare "id" with no "=" yields empty, the same as an
        // absent key.
        if (pair.substr(0, equals) == key)
            return equals == std::string_view::npos ? std::string_view{} : pair.substr(equals + 1);
        if (end == std::string_view::npos) break;
        query.remove_prefix(end + 1);
    }
    return {};
}

bool from_top_frame(std::string_view query, std::string_view frame_key) {
    // An empty key matches nothing, so an absent frame value can never pass against an unset key.
    return !frame_key.empty() && same_secret(query_value(query, "frame"), frame_key);
}

std::string read_command(std::string_view encoded_command) {
    auto command = percent_decode(encoded_command);
    if (!command || command->empty()) throw Error("invalid IPC request: no command name");
    return std::move(*command);
}

std::string read_callback_id(std::string_view query) {
    auto id = percent_decode(query_value(query, "id"));
    if (!id || id->empty()) throw Error("invalid IPC request: no callback id");
    return std::move(*id);
}

ipc::Payload read_payload(std::string_view query, std::string body) {
    // With "bytes=1" the body is kept as raw bytes; otherwise an empty body means an empty JSON
    // object.
    if (query_value(query, "bytes") == "1") return ipc::Bytes(body.begin(), body.end());
    if (body.empty()) return Json::object();
    try {
        return parse_json(body);
    } catch (const Json::exception& error) {
        throw Error(std::string("invalid IPC request: the argument is not JSON: ") + error.what());
    } catch (const Error& error) {
        throw Error(std::string("invalid IPC request: the argument is ") + error.what());
    }
}

}  // namespace shell::webview
