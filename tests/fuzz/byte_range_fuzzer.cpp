// A Range header against a file of some size: any plan stays inside the file.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>

#include "webview/byte_range.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    const auto file_size = input.ConsumeIntegral<std::uint64_t>();
    const std::string header = input.ConsumeRemainingBytesAsString();
    const auto plan = shell::webview::plan_range(header, file_size);
    using Kind = shell::webview::RangePlan::Kind;
    const bool inside = plan.offset <= file_size && plan.length <= file_size - plan.offset;
    if (!inside || (plan.kind == Kind::Partial && plan.length == 0) ||
        (plan.kind == Kind::Whole && (plan.offset != 0 || plan.length != file_size)))
        std::abort();
    return 0;
}
