#pragma once
// What the loopback server's parts share. Lives as long as the process.
#include <libsoup/soup.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "webview/loopback/notice_stream.hpp"
#include "webview/loopback/virtual_window.hpp"
#include "webview/notice_sender.hpp"
#include "webview/ui_queue.hpp"

namespace shell {
class AppHandle;
}

namespace shell::loopback {

// The paths the bridge and the page shell use; everything else is the application's assets.
inline constexpr std::string_view kBridgePath = "/__shell/init.js";
inline constexpr std::string_view kIpcPrefix = "/__shell/ipc/";
inline constexpr std::string_view kFilePrefix = "/__shell/file/";
inline constexpr std::string_view kNoticePath = "/__shell/events";

struct ServerCore {
    AppHandle* app = nullptr;
    webview::UiQueue queue;
    std::uint16_t port = 0;
    std::string token;
    std::string host;       // a loopback address of this server's own
    std::string origin;     // "http://<host>:<port>"
    std::string frame_key;  // held by the top frame's bridge only
    std::string prelude;    // the bridge and the plug-ins' page scripts
    std::vector<std::string> file_scope;
    NoticeStream stream;
    webview::NoticeSender notices{[this](const std::string& batch) { stream.broadcast(batch); }};
    std::vector<std::unique_ptr<VirtualWindow>> windows;
    GMainLoop* loop = nullptr;
    SoupServer* server = nullptr;
};

// Decides from a request's line and headers, before its body is read: the token, then the
// largest body its route takes. A request refused here is answered here.
void screen_request(ServerCore& core, SoupServerMessage* message, GHashTable* query);

// Answers one request that screen_request let through.
void handle_request(ServerCore& core, SoupServerMessage* message);

}  // namespace shell::loopback
