#pragma once
// The root certificates compiled into the program (PEM bundle).
#include <string_view>

namespace shell::http {
std::string_view root_certificates();
}
