/*
 * Wraps a string as GBytes over its own buffer, keeping a semaphore turn alive for as long as
 * libsoup holds the bytes.
 */
#include "webview/paced_bytes.hpp"

namespace shell::webview {
namespace {

struct Piece {
    std::string bytes;
    std::shared_ptr<AsyncSemaphore> pacing;  // outlives the turn
    std::optional<AsyncSemaphore::Guard> turn;
};

}  // namespace

std::shared_ptr<GBytes> paced_bytes(std::string bytes, std::shared_ptr<AsyncSemaphore> pacing,
                                    std::optional<AsyncSemaphore::Guard> turn) {
    auto* held = new Piece{std::move(bytes), std::move(pacing), std::move(turn)};
    GBytes* piece = g_bytes_new_with_free_func(
        held->bytes.data(), held->bytes.size(), +[](gpointer data) { delete static_cast<Piece*>(data); }, held);
    return {piece, g_bytes_unref};
}

}  // namespace shell::webview
