// Scope patterns against paths: no exponential backtracking, no read past either text.
#include <fuzzer/FuzzedDataProvider.h>

#include "shell/acl.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    const std::string pattern = input.ConsumeRandomLengthString(256);
    const std::string path = input.ConsumeRemainingBytesAsString();
    shell::acl::glob_match(pattern, path);
    return 0;
}
