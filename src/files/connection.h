#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "files/block.h"
#include "files/file_name.h"
#include "platform/platform.h"
#include "text/text_field.h"

namespace tolvane {

/// The handle a connection reads or writes: a file the open made, which the
/// tool closes exactly once, or a standard stream it borrows, which stays
/// open. A device word whose unit is never read or written (standard error,
/// the printer, the serial port: the result's open of the same word is
/// refused) borrows none.
class ConnectionHandle {
public:
    ConnectionHandle() = default;
    static ConnectionHandle owned_file(Platform& platform, Handle file) {
        return ConnectionHandle(&platform, file);
    }
    static ConnectionHandle borrowed_stream(Handle stream) {
        return ConnectionHandle(nullptr, stream);
    }

    ConnectionHandle(ConnectionHandle&& other) noexcept { *this = std::move(other); }
    ConnectionHandle& operator=(ConnectionHandle&& other) noexcept {
        if (this != &other) {
            discard();
            owner_ = std::exchange(other.owner_, nullptr);
            handle_ = std::exchange(other.handle_, Handle{});
        }
        return *this;
    }
    ~ConnectionHandle() { discard(); }

    Handle get() const { return handle_; }
    /// True while the handle is a file the tool opened and has not closed.
    bool owns_file() const { return owner_ != nullptr; }

    /// Closes an owned file and returns the system's error; a borrowed
    /// stream stays open, and a file is closed only once.
    [[nodiscard]] SystemError close() {
        if (owner_ == nullptr) return SystemError::none;
        return std::exchange(owner_, nullptr)->close(handle_);
    }

private:
    ConnectionHandle(Platform* owner, Handle handle) : owner_(owner), handle_(handle) {}
    // Closing on the way out loses nothing: a file whose data matters is
    // closed explicitly, and its error reported.
    void discard() { (void)close(); }

    Platform* owner_ = nullptr;  // the system to close an owned file with
    Handle handle_;
};

/// What every connection is: the name its open connected it under (kept
/// for the reports, and for the result's test that its name is not the
/// listing's) and its handle.
class Connection {
public:
    Connection(Piece name, ConnectionHandle handle);

    Piece name() const { return Piece(name_.data(), name_length_); }
    Handle handle() const { return handle_.get(); }
    /// True when the open made the handle: it is cut, written and closed.
    bool owns_file() const { return handle_.owns_file(); }

protected:
    /// Closes the file, if the open made it; the system's error.
    SystemError close_handle() { return handle_.close(); }

private:
    std::array<char, k_name_limit> name_{};
    std::size_t name_length_ = 0;
    ConnectionHandle handle_;
};

/// How the listing's bytes arrive, which decides how it is read.
enum class ListingSource {
    regular_file,     // nobody sees how a file is read: each read may fill the whole block
    stream,           // anything else read as a file is, at most 1024 bytes a read
    typed,            // a terminal: one typed line a read
    typed_on_screen,  // a terminal, shown on one: a pending console line ends before each read
};

/// Where the listing is in its life.
enum class InputState {
    reading,  // as the open left it, or read on since
    ended,    // end_input: a read met the end of the data, and no read follows
};

/// The listing: read from its first byte onward, strictly forward.
class ListingConnection : public Connection {
public:
    ListingConnection(Connection connection, InputBlock block, ListingSource source,
                      FileStatus identity)
        : Connection(std::move(connection)),
          block_(std::move(block)),
          source_(source),
          identity_(identity) {}

    const InputBlock& block() const { return block_; }

    ListingSource source() const { return source_; }
    /// True when the lines come typed from a terminal.
    bool typed() const {
        return source_ == ListingSource::typed || source_ == ListingSource::typed_on_screen;
    }
    /// What makes the listing one file, for the result's test that it is
    /// another; nothing known unless the listing is a file on disk.
    const FileStatus& identity() const { return identity_; }
    /// How much one read asks for: the whole block for a regular file, the
    /// disk block for anything else, whose deliveries can be seen.
    std::size_t read_size() const {
        if (source_ == ListingSource::regular_file) return block_.capacity();
        return std::min(block_.capacity(), k_disk_block);
    }

    bool input_ended() const { return state_ == InputState::ended; }
    void end_input() { state_ = InputState::ended; }

    /// Closes the file, if the open made it. The listing is only ever read,
    /// so a close that fails loses nothing.
    void close() { (void)close_handle(); }

private:
    InputBlock block_;
    ListingSource source_;
    FileStatus identity_;
    InputState state_ = InputState::reading;
};

/// Where the result is in its life. Each state is entered only through the
/// named operation beside it.
enum class OutputState {
    as_found,      // an existing file as the open found it, to be cut before its first record
    writing,       // start_writing, or the open that created it: records go into the block
    data_given,    // hand_over: result data went to the system, so a close that fails loses it
    write_failed,  // hand_over: a write of result data failed, and its report tells of the loss
};

/// The result: records go into its block, which goes out as the block's
/// rule says, the rest when it closes.
class ResultConnection : public Connection {
public:
    ResultConnection(Connection connection, OutputBlock block, OutputState state)
        : Connection(std::move(connection)), block_(std::move(block)), state_(state) {}

    OutputBlock& block() { return block_; }

    /// In writing state: created by the open, cut, or written to since.
    bool in_writing_state() const {
        return state_ == OutputState::writing || state_ == OutputState::data_given;
    }
    void start_writing() { state_ = OutputState::writing; }

    /// Hands the first `count` waiting bytes to the system; the error of
    /// that write. Bytes go to the system once: after a failure the block is
    /// emptied, so neither they nor anything after them is ever written.
    SystemError hand_over(Platform& platform, std::size_t count);

    /// Writes out what the block holds and closes the file, if the open
    /// made it; the error that lost result data no report has told of yet.
    SystemError write_out_and_close(Platform& platform);

private:
    OutputBlock block_;
    OutputState state_;
};

}  // namespace tolvane
