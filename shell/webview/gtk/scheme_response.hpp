#pragma once
// Completing a scheme request with a status, headers and a body.
#include <webkit2/webkit2.h>

#include <cstdint>
#include <map>
#include <string>

namespace shell::gtk {

using Headers = std::map<std::string, std::string>;

// `stream` is taken over; `length` is its byte count. The content type goes in `headers`.
void finish_with_stream(WebKitURISchemeRequest* request, int status, const Headers& headers, GInputStream* stream,
                        std::int64_t length);
void finish_with_body(WebKitURISchemeRequest* request, int status, const Headers& headers, std::string body);

}  // namespace shell::gtk
