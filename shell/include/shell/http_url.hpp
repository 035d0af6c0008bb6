#pragma once
// Absolute URLs on libcurl's URL API: parsing, joining a reference, serialising.
#include <memory>
#include <string>
#include <string_view>

#include "shell/error.hpp"

namespace shell::http {

// A text that is no absolute URL, or a reference that cannot be resolved; what() says why.
class UrlError : public Error {
public:
    using Error::Error;
};

class Url {
public:
    // Parses an absolute URL (any scheme). Spaces, quotes, angle brackets and bytes over
    // 0x7E in path, query and fragment are percent-encoded; the host is lower-cased.
    explicit Url(std::string_view text);
    Url(const Url& other);
    Url& operator=(const Url& other);
    Url(Url&&) noexcept;
    Url& operator=(Url&&) noexcept;
    ~Url();

    // Resolves `reference` against this URL; an absolute reference stands for itself.
    Url join(std::string_view reference) const;

    // Serialised form, user name and password included.
    std::string text() const;
    // Serialised form without user name and password: the form every message shows.
    std::string display() const;

    std::string scheme() const;    // lower case
    std::string host() const;      // empty when there is none
    int port() const;              // explicit or the scheme's default, -1 if unknown
    std::string user() const;      // percent-decoded, empty when absent
    std::string password() const;  // percent-decoded, empty when absent
    bool has_credentials() const;

    Url without_credentials() const;

private:
    struct Handle;
    explicit Url(std::unique_ptr<Handle> handle);
    std::unique_ptr<Handle> handle_;
};

}  // namespace shell::http
