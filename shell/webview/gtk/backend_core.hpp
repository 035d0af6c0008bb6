#pragma once
// What the GTK back end's windows and scheme handlers share. Lives as long as the process.
#include <webkit2/webkit2.h>

#include <memory>
#include <string>
#include <vector>

#include "webview/notice_sender.hpp"
#include "webview/ui_queue.hpp"

namespace shell {
class AppHandle;
}

namespace shell::gtk {

class FileServer;
class MainWindow;

// The scheme of the command bridge, as the page's policy names it.
inline constexpr const char* kIpcScheme = "ipc";

struct BackendCore {
    AppHandle* app = nullptr;
    webview::UiQueue queue;
    std::string app_scheme;             // the product name in lower case
    std::string origin;                 // "<app scheme>://localhost"
    std::string frame_key;              // held by the top frame's bridge only
    bool automated = false;             // a WebDriver session drives the web views
    std::unique_ptr<FileServer> files;  // the local-file protocol
    std::vector<std::unique_ptr<MainWindow>> windows;
    // Events, to every open window.
    webview::NoticeSender notices{[this](const std::string& batch) { push_to_all(batch); }};

    MainWindow* window_of(WebKitWebView* view) const;
    // Hands a reply notice to `view` alone, after the held notices.
    void push_reply(WebKitWebView* view, const std::string& notice);
    // Hands a batch of notices (a JSON array) to the bridge of `view`, if it shows an application page.
    void push_batch(WebKitWebView* view, const std::string& batch) const;
    void push_to_all(const std::string& batch) const;
    // Called when a window is gone; the loop ends with the last one.
    void window_closed();
};

}  // namespace shell::gtk
