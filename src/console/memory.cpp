/*
 * Keeps a block from the platform with one owner: a null memory_ means nothing is held, so a
 * moved-from allocation gives nothing back when it is destroyed.
 */
#include "console/memory.h"

#include "console/failure_report.h"

namespace tolvane {

Allocation::Allocation(Console& console, std::size_t size, Operation operation, Piece name)
    : Allocation(try_obtain(console.platform(), size)) {
    if (empty()) report_failure(console, Failure::no_memory, operation, name);
}

Allocation Allocation::try_obtain(Platform& platform, std::size_t size) {
    Allocation allocation;
    allocation.memory_ = platform.allocate(size);
    if (allocation.memory_ != nullptr) {
        allocation.platform_ = &platform;
        allocation.size_ = size;
    }
    return allocation;
}

Allocation& Allocation::operator=(Allocation&& other) noexcept {
    // Moving onto itself would otherwise release the block and leave this empty.
    if (this != &other) {
        give_back();
        platform_ = std::exchange(other.platform_, nullptr);
        memory_ = std::exchange(other.memory_, nullptr);
        size_ = std::exchange(other.size_, 0);
    }
    return *this;
}

void Allocation::give_back() {
    // platform_ is set whenever memory_ is, so this one test covers both.
    if (memory_ != nullptr) platform_->release(std::exchange(memory_, nullptr));
}

}  // namespace tolvane
