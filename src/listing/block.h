#pragma once

#include <cstddef>
#include <cstring>

#include "console/memory.h"
#include "text/text_field.h"

namespace tolvane {

/// A connection's block: the input block of the listing, which a read
/// fills and the record reader drains, or the output block of the result,
/// which records fill and a write-out drains. Its memory is obtained once.
class Block {
public:
    Block() = default;
    explicit Block(Allocation memory) : memory_(std::move(memory)) {}

    std::size_t capacity() const { return memory_.size(); }

    // Input side.

    /// The bytes read into the block and not yet delivered.
    Piece unread() const { return Piece(memory_.data() + position_, count_ - position_); }
    /// Marks the first `count` unread bytes delivered.
    void consume(std::size_t count) { position_ += count; }
    /// The whole block, to read into; `filled` then says how much arrived.
    char* storage() { return memory_.data(); }
    void filled(std::size_t count) {
        count_ = count;
        position_ = 0;
    }

    // Output side.

    /// The bytes waiting to be written out.
    Piece waiting() const { return Piece(memory_.data(), count_); }
    std::size_t room() const { return capacity() - count_; }
    /// Appends `bytes`, which must fit in the room left.
    void append(Piece bytes) {
        std::memcpy(memory_.data() + count_, bytes.data(), bytes.size());
        count_ += bytes.size();
    }
    /// The room after the waiting bytes, to write into directly; `added`
    /// then says how many of those bytes now wait too.
    char* free_space() { return memory_.data() + count_; }
    void added(std::size_t count) { count_ += count; }
    /// Forgets the first `count` waiting bytes once they are handed to the
    /// system; the rest move to the front.
    void drop_front(std::size_t count) {
        std::memmove(memory_.data(), memory_.data() + count, count_ - count);
        count_ -= count;
    }
    /// Forgets the waiting bytes once they are handed to the system, or lost.
    void clear() { count_ = 0; }

private:
    Allocation memory_;
    std::size_t count_ = 0;     // bytes in the block: read into it, or waiting to go out
    std::size_t position_ = 0;  // the next of the bytes read to deliver
};

}  // namespace tolvane
