#pragma once

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <utility>

#include "console/console.h"
#include "console/report.h"
#include "text/text_field.h"

namespace tolvane {

/// Memory obtained from the platform and given back when this goes away.
class Allocation {
public:
    Allocation() = default;
    /// `size` bytes; when there are none, the run ends with the out-of-memory
    /// report against `operation` and `name`.
    Allocation(Console& console, std::size_t size, Operation operation,
               std::initializer_list<Piece> name = {});
    /// `size` bytes, or an empty allocation when there are none.
    static Allocation try_obtain(Platform& platform, std::size_t size);

    Allocation(Allocation&& other) noexcept { *this = std::move(other); }
    Allocation& operator=(Allocation&& other) noexcept;
    ~Allocation() { give_back(); }

    char* data() const { return static_cast<char*>(memory_); }
    std::size_t size() const { return size_; }
    bool empty() const { return memory_ == nullptr; }

private:
    void give_back();

    Platform* platform_ = nullptr;
    void* memory_ = nullptr;
    std::size_t size_ = 0;
};

/// One object of type T living in memory obtained from the platform; the
/// object is destroyed and its memory given back when this goes away.
template <class T>
class Owned {
public:
    Owned() = default;
    /// Makes the object from `arguments`; without memory for it, the run
    /// ends with the out-of-memory report against `operation` and `name`.
    template <class... Arguments>
    Owned(Console& console, Operation operation, std::initializer_list<Piece> name,
          Arguments&&... arguments)
        : memory_(console, sizeof(T), operation, name),
          object_(std::construct_at(reinterpret_cast<T*>(memory_.data()),
                                    std::forward<Arguments>(arguments)...)) {}

    Owned(Owned&& other) noexcept
        : memory_(std::move(other.memory_)), object_(std::exchange(other.object_, nullptr)) {}
    Owned& operator=(Owned&& other) noexcept {
        if (this != &other) {
            destroy();
            memory_ = std::move(other.memory_);
            object_ = std::exchange(other.object_, nullptr);
        }
        return *this;
    }
    ~Owned() { destroy(); }

    T& operator*() const { return *object_; }
    T* operator->() const { return object_; }
    explicit operator bool() const { return object_ != nullptr; }

private:
    void destroy() {
        if (object_ != nullptr) std::destroy_at(std::exchange(object_, nullptr));
    }

    Allocation memory_;  // declared first, so the object goes before its memory
    T* object_ = nullptr;
};

}  // namespace tolvane
