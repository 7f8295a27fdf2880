#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "console/console.h"
#include "listing/file_name.h"
#include "platform/platform.h"
#include "text/text_field.h"

namespace tolvane {

inline constexpr std::int16_t k_listing_unit = 11;
inline constexpr std::int16_t k_result_unit = 12;

/// Block sizes: a disk file moves 1024 bytes at a time, a device 132.
inline constexpr std::size_t k_disk_block = 1024;
inline constexpr std::size_t k_device_block = 132;

/// What a unit is connected to.
enum class Target { disk, console, error_stream, printer, null_device, serial_port };

/// One open unit: the file or device behind it and its block.
struct Connection {
    std::int16_t unit = 0;
    std::array<char, k_name_limit> name_storage{};
    std::size_t name_length = 0;
    Target target = Target::disk;
    Handle handle;             // standard input for the console
    bool owns_handle = false;  // the open made `handle`: it is cut, written and closed
    bool terminal_input = false;   // the console reads lines as a terminal delivers them
    bool terminal_console = false;  // standard input and output are both terminals
    Access access = Access::read_write;
    bool writing = false;  // created by the open, or cut before its first record
    bool written = false;       // result data went to the file: its close must succeed
    bool write_failed = false;  // a write of result data was refused and reported
    bool connected = false;
    bool closed = false;
    FileStatus identity;

    char* block = nullptr;
    std::size_t block_size = 0;
    std::size_t input_count = 0;     // bytes read into the block
    std::size_t input_position = 0;  // next of them to deliver
    std::size_t output_count = 0;    // bytes in the block not yet written out
    bool input_ended = false;        // a read met the end of the data

    Piece name() const { return Piece(name_storage.data(), name_length); }
};

/// The file connections of the run, in the order they were made.
class Files final : public ClosingStep {
public:
    explicit Files(Console& console) : console_(console) {}
    ~Files();
    Files(const Files&) = delete;
    Files& operator=(const Files&) = delete;

    Console& console() { return console_; }
    Platform& platform() { return console_.platform(); }

    /// Connects `unit` to the file or device named by `name_text`, creating
    /// an empty file when none exists; a refused open reports and ends the run.
    void open_file(std::int16_t unit, Piece name_text);

    /// The connection of `unit`, which is open.
    Connection& connection(std::int16_t unit) {
        Connection* first = connections_[0];
        return first->unit == unit || connection_count_ < 2 ? *first : *connections_[1];
    }

    /// Before the first record of an existing file: cuts it at its position.
    void prepare_to_write(Connection& connection);

    /// One read of the connection into its block, returning what arrived
    /// (nothing at the end of the data); a refused read reports.
    Piece read_block(Connection& connection);

    /// Writes the bytes the output block holds and empties it; a refused
    /// write reports under `operation`. The bytes are never written twice.
    void write_out(Connection& connection, Operation operation);

    /// Writes out what the output blocks still hold and closes every file,
    /// in connection order; after a failure it goes on where it stopped.
    void close_files() override;

private:
    Connection& make_connection(std::int16_t unit, Piece name, Target target);
    void open_on_system(Connection& connection, Creation creation, std::span<const Access> attempts);
    void refuse_same_file(std::int16_t unit, const FileStatus& existing, Piece name);

    Console& console_;
    std::array<Connection*, 2> connections_{};
    std::size_t connection_count_ = 0;
};

}  // namespace tolvane
