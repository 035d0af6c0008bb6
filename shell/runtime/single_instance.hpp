#pragma once
// One running instance per data folder: two instances on one folder would overwrite each
// other's stored state and write the same download files. The first start holds a lock in the
// folder and listens for later starts; a later start asks it to show its window, and ends.
#include <filesystem>
#include <functional>
#include <memory>

namespace shell {

class InstanceGuard {
public:
    virtual ~InstanceGuard() = default;
};

// Takes the folder's lock and returns the guard that holds it while it lives; each later
// start then calls `on_second_start` (from a thread of its own). When another process holds
// the lock, asks it to show itself and returns nullptr: this start should end.
std::unique_ptr<InstanceGuard> claim_single_instance(const std::filesystem::path& data_dir,
                                                     std::function<void()> on_second_start);

}  // namespace shell
