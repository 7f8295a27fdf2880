#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "console/console.h"
#include "console/memory.h"
#include "listing/block.h"
#include "listing/file_name.h"
#include "platform/owned_handle.h"
#include "platform/platform.h"
#include "text/text_field.h"

namespace tolvane {

inline constexpr std::int16_t k_listing_unit = 11;
inline constexpr std::int16_t k_result_unit = 12;

/// Block sizes: a disk file moves 1024 bytes at a time, a device 132.
inline constexpr std::size_t k_disk_block = 1024;
inline constexpr std::size_t k_device_block = 132;
/// A listing that is a regular file is read in large blocks: no one can see
/// how a file is read, and few large reads cost less than many small ones.
inline constexpr std::size_t k_listing_file_block = std::size_t{64} * 1024;
/// A result that is a regular file, written from a listing that is one too,
/// gathers its 1024-byte blocks in a larger one and hands them to the
/// system together: one write for many blocks, and the same bytes stored.
inline constexpr std::size_t k_gathered_result_block = std::size_t{128} * 1024;

/// What a unit is connected to.
enum class Target { disk, console, error_stream, printer, null_device, serial_port };

/// How the console reads its lines: cut from a stream like a file, or as a
/// terminal delivers them typed, with or without the screen a terminal too.
enum class ConsoleInput { stream, typed, typed_on_screen };

/// Where a connection is in its life. Each state is entered only through
/// the named operation beside it.
enum class ConnectionState {
    opened,        // connected as the open found it
    writing,       // start_writing: created by the open, or cut before its first record
    written,       // note_data_given: result data went to the system; its close must succeed
    write_failed,  // fail_write: a write of result data failed; nothing more is written
    input_ended,   // end_input: a read met the end of the data, and no read follows
    closed,        // close: the closing step is done with it
};

/// One open unit: the file or device behind it, its block and its state.
class Connection {
public:
    Connection(std::int16_t unit, Piece name, Target target, Block block);

    std::int16_t unit() const { return unit_; }
    Piece name() const { return Piece(name_.data(), name_length_); }
    Target target() const { return target_; }
    ConnectionState state() const { return state_; }
    Block& block() { return block_; }

    /// The handle reads and writes go to: the file's, or a standard stream's.
    Handle handle() const { return file_.is_open() ? file_.get() : stream_; }
    /// True when the open made the handle: it is cut, written and closed.
    bool owns_file() const { return file_.is_open(); }
    const FileStatus& identity() const { return identity_; }
    /// How much one read asks for: the whole block for a regular file, the
    /// disk block for anything else, whose deliveries can be seen.
    std::size_t read_size() const;
    ConsoleInput console_input() const { return console_input_; }

    /// The open connected a file it opened (`created` when it made it).
    void connect_file(OwnedHandle file, FileStatus identity, bool created);
    /// The open connected standard input, read as `input` says.
    void connect_stream(Handle stream, ConsoleInput input);

    /// In writing state: created by the open, cut, or written to since.
    bool in_writing_state() const {
        return state_ == ConnectionState::writing || state_ == ConnectionState::written;
    }
    void start_writing() { state_ = ConnectionState::writing; }
    void note_data_given() { state_ = ConnectionState::written; }
    void fail_write() { state_ = ConnectionState::write_failed; }
    /// The statement of the result record written last: a block it
    /// completed and that waits in a gathered block fails under it.
    std::int16_t record_statement() const { return record_statement_; }
    void note_record(std::int16_t statement) { record_statement_ = statement; }
    void end_input() { state_ = ConnectionState::input_ended; }

    /// Closes the file, if the open made it; returns the system's error.
    SystemError close();

private:
    std::int16_t unit_;
    std::array<char, k_name_limit> name_{};
    std::size_t name_length_ = 0;
    Target target_;
    Block block_;
    OwnedHandle file_;
    Handle stream_;
    FileStatus identity_;
    ConsoleInput console_input_ = ConsoleInput::stream;
    ConnectionState state_ = ConnectionState::opened;
    std::int16_t record_statement_ = 0;
};

/// The file connections of the run, in the order they were made.
class Files final : public ClosingStep {
public:
    explicit Files(Console& console) : console_(console) {}
    Files(const Files&) = delete;
    Files& operator=(const Files&) = delete;

    Console& console() { return console_; }
    Platform& platform() { return console_.platform(); }

    /// Connects `unit` to the file or device named by stem + suffix, a
    /// fresh text that lives for this open only, creating an empty file when
    /// none exists; a refused open reports and ends the run.
    void open_file(std::int16_t unit, Piece stem, Piece suffix = {});

    /// The connection of `unit`, which is open.
    Connection& connection(std::int16_t unit) {
        Connection& first = *connections_[0];
        return first.unit() == unit || connection_count_ < 2 ? first : *connections_[1];
    }

    /// Before the first record of an existing file: cuts it at its position.
    void prepare_to_write(Connection& connection);

    /// One read of the listing into its block, returning what arrived
    /// (nothing at the end of the data); a refused read reports. The full
    /// blocks waiting in the result's output block go out first, so a write
    /// failure is met before the read that follows it.
    Piece read_block(Connection& connection);

    /// One read of the connection into `buffer`, as read_block.
    Piece read_into(Connection& connection, char* buffer, std::size_t size);

    /// Writes the bytes the output block holds and empties it; a refused
    /// write reports. The bytes are never written twice.
    void write_out(Connection& connection);

    /// Writes the full 1024-byte blocks of the result's output block that a
    /// further byte follows, and keeps the rest; a refused write reports,
    /// under the statement of the record that completed them. Blocks wait
    /// only where the result gathers them, and go out before the listing is
    /// read again and before the end of input is given.
    void write_waiting_blocks();

    /// Writes out what the output blocks still hold and closes every file,
    /// in connection order, reporting nothing: the first failure that lost
    /// result data is handed back.
    std::optional<ClosingFailure> close_files() override;

private:
    void connect(Connection& connection, Creation creation, std::span<const Access> attempts);
    void refuse_same_file(std::int16_t unit, const FileStatus& existing, Piece name);
    /// Whether a result file found as `result` gathers its blocks.
    bool gathers_writes(const FileStatus& result) const;
    /// Hands the first `count` waiting bytes to the system; the error of
    /// that write.
    SystemError hand_over(Connection& connection, std::size_t count);
    void report_write_failure(Connection& connection, SystemError error);

    Console& console_;
    std::array<Owned<Connection>, 2> connections_{};
    std::size_t connection_count_ = 0;
};

}  // namespace tolvane
