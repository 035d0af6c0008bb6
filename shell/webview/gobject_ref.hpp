#pragma once
// An owning reference to a GObject.
#include <glib-object.h>

#include <utility>

namespace shell::webview {

template <class T>
class GRef {
public:
    GRef() = default;
    // Takes over a reference the caller owns ("transfer full").
    static GRef adopt(T* object) { return GRef(object); }
    // Adds a reference of its own ("transfer none").
    static GRef share(T* object) { return GRef(object ? static_cast<T*>(g_object_ref(object)) : nullptr); }

    GRef(const GRef& other) : object_(other.object_ ? static_cast<T*>(g_object_ref(other.object_)) : nullptr) {}
    GRef(GRef&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
    GRef& operator=(GRef other) noexcept {
        std::swap(object_, other.object_);
        return *this;
    }
    ~GRef() {
        if (object_) g_object_unref(object_);
    }

    T* get() const { return object_; }
    explicit operator bool() const { return object_ != nullptr; }

private:
    explicit GRef(T* object) : object_(object) {}
    T* object_ = nullptr;
};

}  // namespace shell::webview
