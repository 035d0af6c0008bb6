#pragma once
// The state table: one managed value per type, looked up by the type's identity.
#include <map>
#include <memory>
#include <string>
#include <typeindex>

#include "shell/error.hpp"

namespace shell {

// A managed type names itself for error texts: `static constexpr const char* type_name`.
template <class T>
concept ManagedType = requires {
    { T::type_name } -> std::convertible_to<const char*>;
};

class StateTable {
public:
    // A second value of one type is a start-up failure (FatalError).
    template <ManagedType T>
    void insert(std::shared_ptr<T> value) {
        auto [it, added] = values_.try_emplace(std::type_index(typeid(T)), std::move(value));
        if (!added) throw FatalError(std::string("state for type '") + T::type_name + "' is already being managed");
    }

    template <ManagedType T>
    std::shared_ptr<T> get() const {
        auto it = values_.find(std::type_index(typeid(T)));
        if (it == values_.end()) return nullptr;
        return std::static_pointer_cast<T>(it->second);
    }

private:
    std::map<std::type_index, std::shared_ptr<void>> values_;
};

}  // namespace shell
