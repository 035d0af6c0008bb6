/*
 * Creates the GTK back end and returns it as an owned WebviewBackend.
 */
#include "shell/backends.hpp"
#include "webview/gtk/gtk_backend.hpp"

namespace shell {

std::unique_ptr<WebviewBackend> make_gtk_backend() { return std::make_unique<gtk::GtkBackend>(); }

}  // namespace shell
