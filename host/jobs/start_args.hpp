#pragma once
// The argument record of a start command: {url, outputPath}, as an object or a
// two-element array. Failures carry the shell's invalid-arguments frame for the key `args`.
#include <string>
#include <string_view>

#include "shell/ipc.hpp"

namespace kelvo::jobs {

struct StartArgs {
    std::string url;
    std::string output_path;
};

// `record` names the record in the reader's messages ("StartDownloadArgs").
StartArgs start_args_from_json(const shell::Json& value, std::string_view record);
StartArgs read_start_args(const shell::ipc::Call& call, std::string_view record);

}  // namespace kelvo::jobs
