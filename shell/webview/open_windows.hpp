#pragma once
// A back end's lookups over its windows, of which only the open ones count.
#include <string>
#include <string_view>
#include <vector>

#include "shell/webview.hpp"

namespace shell::webview {

// `windows` holds owning pointers to windows with open() and label().
template <class Windows>
Window* open_window(const Windows& windows, std::string_view label) {
    for (const auto& window : windows)
        if (window->open() && window->label() == label) return window.get();
    return nullptr;
}

template <class Windows>
std::vector<std::string> open_window_labels(const Windows& windows) {
    std::vector<std::string> labels;
    for (const auto& window : windows)
        if (window->open()) labels.push_back(window->label());
    return labels;
}

}  // namespace shell::webview
