#pragma once

#include <cstddef>
#include <cstring>
#include <utility>

#include "console/memory.h"
#include "files/result_blocks.h"
#include "text/scan_padding.h"
#include "text/text_field.h"

namespace tolvane {

/// A listing that is a regular file is read in large blocks: no one can see
/// how a file is read, and few large reads cost less than many small ones.
inline constexpr std::size_t k_listing_file_block = std::size_t{64} * 1024;

/// The listing's input block: storage that each read of the listing fills
/// from its start, padded on both sides (text/scan.h) so that the scanning
/// code may load past the bytes a read brought. Its memory is obtained once.
class InputBlock {
public:
    InputBlock() = default;
    /// A block of `capacity` bytes, or the out-of-memory report against
    /// the open of `name`.
    InputBlock(Console& console, std::size_t capacity, Piece name)
        : memory_(console, k_padding_before + capacity + k_padding_after, Operation::open, name),
          capacity_(capacity) {
        // Padding is loaded and masked off, but never read uninitialised.
        std::memset(memory_.data(), 0, memory_.size());
    }

    std::size_t capacity() const { return capacity_; }
    /// Where a read puts its bytes: `capacity` bytes, padding around them.
    char* storage() const { return memory_.data() + k_padding_before; }

private:
    Allocation memory_;
    std::size_t capacity_ = 0;
};

/// The result's output block: result records wait in it until they are
/// handed to the system, as its rule says. Its memory is obtained once.
class OutputBlock {
public:
    /// A block sized for `rule`, or the out-of-memory report against the
    /// open of `name`.
    OutputBlock(Console& console, ResultBlocks rule, Piece name)
        : memory_(console, rule.capacity(), Operation::open, name),
          end_(memory_.data()),
          rule_(rule) {}

    OutputBlock(OutputBlock&& other) noexcept : rule_(other.rule_) { *this = std::move(other); }
    OutputBlock& operator=(OutputBlock&& other) noexcept {
        memory_ = std::move(other.memory_);
        end_ = std::exchange(other.end_, nullptr);
        rule_ = other.rule_;
        return *this;
    }

    const ResultBlocks& rule() const { return rule_; }
    /// The bytes waiting to be handed to the system.
    Piece waiting() const {
        return Piece(memory_.data(), static_cast<std::size_t>(end_ - start()));
    }
    char* start() const { return memory_.data(); }
    /// The end of the waiting bytes, where the next ones go.
    char* end() const { return end_; }
    /// Bytes written up to `end` now wait too.
    void extend_to(char* end) { end_ = end; }
    /// Forgets the first `count` waiting bytes once they are handed to the
    /// system; the rest move to the front.
    void drop_front(std::size_t count) {
        std::size_t left = static_cast<std::size_t>(end_ - start()) - count;
        std::memmove(start(), start() + count, left);
        end_ = start() + left;
    }
    /// Forgets every waiting byte: handed to the system, or lost.
    void clear() { end_ = start(); }

private:
    Allocation memory_;
    char* end_ = nullptr;
    ResultBlocks rule_;
};

}  // namespace tolvane
