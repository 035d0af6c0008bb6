// One IPC request as a back end receives it: an address and a body, both from the page.
#include <fuzzer/FuzzedDataProvider.h>

#include "shell/error.hpp"
#include "webview/ipc_request.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    // Exactly as long as asked, with no NUL after it: a decoder must not read past a view.
    const auto uri_bytes = input.ConsumeBytes<char>(input.ConsumeIntegralInRange<std::size_t>(0, 512));
    const std::string body = input.ConsumeRemainingBytesAsString();
    const std::string_view uri(uri_bytes.data(), uri_bytes.size());

    const auto address = shell::webview::split_address(uri);
    shell::webview::from_top_frame(address.query, "0123456789abcdef");
    try {
        shell::webview::read_command(address.path.substr(1));
    } catch (const shell::Error&) {}
    try {
        shell::webview::read_callback_id(address.query);
    } catch (const shell::Error&) {}
    try {
        shell::webview::read_payload(address.query, body);
    } catch (const shell::Error&) {}
    return 0;
}
