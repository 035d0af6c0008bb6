// The program's entry: command-line arguments are accepted and ignored.
#include "host/lib/run.hpp"
#include "shell/error.hpp"
#include "shell/webview/gtk/gtk_backend.hpp"

int main(int, char**) {
    return shell::program_start([] {
        shell::gtk::GtkBackend backend;
        kelvo::run(backend, shell::assets::embedded());
    });
}
