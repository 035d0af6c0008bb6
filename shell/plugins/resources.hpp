#pragma once
// Objects a plug-in hands to the page by number (a pending request, a found update) and looks
// up again on the page's next call.
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

#include "shell/error.hpp"
#include "shell/ipc.hpp"

namespace shell::plugins {

template <class T>
class ResourceTable {
public:
    std::uint32_t add(std::shared_ptr<T> value) {
        std::lock_guard lock(mutex_);
        const std::uint32_t rid = next_++;
        entries_.emplace(rid, std::move(value));
        return rid;
    }

    // Throws Error when the number names nothing (never given, or already closed).
    std::shared_ptr<T> get(std::uint32_t rid) const {
        std::lock_guard lock(mutex_);
        const auto found = entries_.find(rid);
        if (found == entries_.end()) throw Error("resource id " + std::to_string(rid) + " is invalid");
        return found->second;
    }

    // Removes the entry; nothing when it is gone already.
    std::shared_ptr<T> take(std::uint32_t rid) {
        std::lock_guard lock(mutex_);
        const auto found = entries_.find(rid);
        if (found == entries_.end()) return nullptr;
        auto value = std::move(found->second);
        entries_.erase(found);
        return value;
    }

    void clear() {
        std::lock_guard lock(mutex_);
        entries_.clear();
    }

private:
    mutable std::mutex mutex_;
    std::map<std::uint32_t, std::shared_ptr<T>> entries_;
    std::uint32_t next_ = 1;
};

// The resource number in argument `key`: an unsigned 32-bit JSON integer.
inline std::uint32_t arg_rid(const ipc::Call& call, std::string_view key = "rid") {
    const Json& value = ipc::arg_lookup(call, key);
    if (!value.is_number_integer() || value.get<std::int64_t>() < 0 || value.get<std::int64_t>() > UINT32_MAX)
        throw Error(ipc::invalid_args(key, call.command,
                                      "invalid type: " + ipc::describe_json_value(value) + ", expected u32"));
    return value.get<std::uint32_t>();
}

}  // namespace shell::plugins
