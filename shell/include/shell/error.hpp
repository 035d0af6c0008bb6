#pragma once
// Errors of the shell and of command bodies: one plain text that reaches the page unchanged.
#include <stdexcept>
#include <string>
#include <string_view>

namespace shell {

// A failure whose what() is the exact text the caller (page or job) receives.
class Error : public std::runtime_error {
public:
    explicit Error(std::string text) : std::runtime_error(std::move(text)) {}
};

// A start-up failure: report on standard error and end the process with code 101.
[[noreturn]] void fatal(std::string_view message);

// Runs `body` as the program's main routine: 0 when it returns, 101 on a fatal error
// (a shell::FatalError or any escaping exception), after a report on standard error.
int program_start(void (*body)());

class FatalError : public std::runtime_error {
public:
    explicit FatalError(std::string text) : std::runtime_error(std::move(text)) {}
};

}  // namespace shell
