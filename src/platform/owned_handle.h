#pragma once

#include <utility>

#include "platform/platform.h"

namespace tolvane {

/// A handle the tool opened itself. It is closed exactly once: by `close`,
/// which hands back what the system said, or else when this goes away.
class OwnedHandle {
public:
    OwnedHandle() = default;
    OwnedHandle(Platform& platform, Handle handle) : platform_(&platform), handle_(handle) {}
    OwnedHandle(OwnedHandle&& other) noexcept { *this = std::move(other); }
    OwnedHandle& operator=(OwnedHandle&& other) noexcept {
        if (this != &other) {
            discard();
            platform_ = std::exchange(other.platform_, nullptr);
            handle_ = std::exchange(other.handle_, Handle{});
        }
        return *this;
    }
    ~OwnedHandle() { discard(); }

    Handle get() const { return handle_; }
    bool is_open() const { return platform_ != nullptr; }

    /// Closes the handle and returns the system's error; nothing once closed.
    [[nodiscard]] SystemError close() {
        if (!is_open()) return SystemError::none;
        return std::exchange(platform_, nullptr)->close(std::exchange(handle_, Handle{}));
    }

private:
    // Closing on the way out loses nothing: a handle whose data matters
    // is closed explicitly, and its error reported.
    void discard() { (void)close(); }

    Platform* platform_ = nullptr;
    Handle handle_;
};

}  // namespace tolvane
