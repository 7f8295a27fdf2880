#include "files/connection.h"

namespace tolvane {

Connection::Connection(Piece name, ConnectionHandle handle)
    : name_length_(name.size()), handle_(std::move(handle)) {
    name.copy(name_.data(), name.size());
}

SystemError ResultConnection::hand_over(Platform& platform, std::size_t count) {
    if (count == 0) return SystemError::none;
    OutputBlock& out = block_;
    TransferResult result = platform.write(handle(), out.waiting().data(), count);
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
