// Addresses from providers and feeds: parsed, joined with a reference, written back, masked.
#include <fuzzer/FuzzedDataProvider.h>

#include "shell/http_url.hpp"
#include "shell/mask_credentials.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    const std::string base = input.ConsumeRandomLengthString(512);
    const std::string reference = input.ConsumeRemainingBytesAsString();
    // Both masking calls run on the raw inputs before any parsing, so they see text the Url
    // constructor has never checked.
    shell::mask_credentials(base);
    shell::mask_credentials_in_text(reference);
    // A UrlError from the constructor or any call inside ends the run as a normal return; the
    // reference is joined only once the base has parsed.
    try {
        const shell::http::Url url(base);
        url.display();
        url.without_credentials().text();
        url.port();
        url.join(reference).text();
    } catch (const shell::http::UrlError&) {}
    return 0;
}
