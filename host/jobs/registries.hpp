#pragma once
// The two job registries: an asynchronous one-permit mutex over a map from job id to the
// job's shared stop/cancel flag, and the ids whose task has not ended yet. Map entries are
// added by start commands and never removed; an id leaves `running` when its task returns.
#include <atomic>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "shell/async_mutex.hpp"

namespace kelvo {

using JobFlag = std::shared_ptr<std::atomic<bool>>;

struct JobRegistry {
    shell::AsyncMutex mutex;
    std::unordered_map<std::string, JobFlag> jobs;  // guarded by `mutex`
    std::unordered_set<std::string> running;        // guarded by `mutex`
};

struct RecordingState : JobRegistry {
    static constexpr const char* type_name = "kelvo::host::RecordingState";
};

struct DownloadState : JobRegistry {
    static constexpr const char* type_name = "kelvo::host::DownloadState";
};

}  // namespace kelvo
