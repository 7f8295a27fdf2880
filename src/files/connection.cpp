#include "files/connection.h"

#include <algorithm>

namespace tolvane {

Connection::Connection(Piece name, ConnectionHandle handle)
    : name_length_(name.size()), handle_(std::move(handle)) {
    name.copy(name_.data(), name.size());
}

namespace {

/// The rest of a write of `count` bytes that stored the first `stored` and
/// found no room for more, in 1024-byte blocks at the offsets a writer of one
/// block at a time uses, up to the first block that fails: ext2, 3 and 4
/// store nothing of a write that does not fit whole, and may still have
/// room for part of it.
TransferResult rest_by_blocks(Platform& platform, Handle handle, const char* bytes,
                              std::size_t count, std::size_t stored) {
    while (stored < count) {
        std::size_t block_end = std::min(count, (stored / k_disk_block + 1) * k_disk_block);
        TransferResult block = platform.write(handle, bytes + stored, block_end - stored);
        stored += block.count;
        if (block.error != SystemError::none) return TransferResult{stored, block.error};
    }
    return TransferResult{stored, SystemError::none};
}

}  // namespace

SystemError ResultConnection::hand_over(Platform& platform, std::size_t count) {
    if (count == 0) return SystemError::none;
    OutputBlock& out = block_;
    TransferResult result = platform.write(handle(), out.waiting().data(), count);
    // A gathered write starts at an offset that is a multiple of the block.
    if (result.error == SystemError::no_room && out.rule().writes() == ResultWrites::gathered) {
        result = rest_by_blocks(platform, handle(), out.waiting().data(), count, result.count);
    }
    if (result.error != SystemError::none) {
        out.clear();
        state_ = OutputState::write_failed;
        return result.error;
    }
    out.drop_front(count);
    state_ = OutputState::data_given;
    return SystemError::none;
}

SystemError ResultConnection::write_out_and_close(Platform& platform) {
    // Only records on a file fill the block, and a failed write empties it:
    // what it holds now has never gone to the system.
    SystemError written = hand_over(platform, block_.waiting().size());
    SystemError closed = close_handle();
    if (written != SystemError::none) return written;
    switch (state_) {
        case OutputState::data_given:
            // Data the system took but could not store is lost like data
            // it refused.
            return closed;
        case OutputState::write_failed:
            // The WRITE report of the failed write has told of the loss
            // already: a close that fails as well adds nothing to it.
        case OutputState::as_found:
        case OutputState::writing:
            // Nothing has gone to the system yet, so nothing can be lost.
            return SystemError::none;
    }
    return SystemError::none;
}

}  // namespace tolvane
