// A command's argument object from the page, read the way commands read theirs.
#include <fuzzer/FuzzedDataProvider.h>

#include "shell/error.hpp"
#include "shell/ipc.hpp"

// Splits the input into a key of up to 16 characters and JSON text; text that does not parse ends
// the run.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    const std::string key = input.ConsumeRandomLengthString(16);
    shell::Json payload;
    try {
        payload = shell::parse_json(input.ConsumeRemainingBytesAsString());
    } catch (const std::exception&) {
        return 0;
    }
    shell::ipc::describe_json_value(payload);
    shell::ipc::Call call{
        .command = "fuzz", .payload = payload, .reply = shell::ipc::ReplyChannel([](shell::ipc::Reply) {})};
    // Each reader is tried with the fuzzed key, "url" and the empty name; only shell::Error is
    // caught, so any other exception escapes and ends the run.
    for (const std::string& name : {key, std::string("url"), std::string("")}) {
        try {
            shell::ipc::text_to_json(shell::ipc::arg_text(call, name));
        } catch (const shell::Error&) {}
        try {
            shell::ipc::arg_lookup(call, name);
        } catch (const shell::Error&) {}
    }
    return 0;
}
