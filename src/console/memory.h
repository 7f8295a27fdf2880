#pragma once

#include <cstddef>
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
    Allocation(Console& console, std::size_t size, Operation operation, Piece name = {});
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

}  // namespace tolvane
