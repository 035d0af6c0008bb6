// The program's entry: command-line arguments are accepted and ignored.
#include "app/run.hpp"
#include "shell/backends.hpp"
#include "shell/error.hpp"

int main(int, char**) {
    return shell::program_start([] {
        const auto backend = shell::make_gtk_backend();
        kelvo::run(*backend, shell::assets::embedded());
    });
}
