#include "listing/files.h"

#include <algorithm>

#include "console/failure_report.h"

namespace tolvane {
namespace {

Target target_of(Device device) {
    switch (device) {
        case Device::console: return Target::console;
        case Device::error_stream: return Target::error_stream;
        case Device::printer: return Target::printer;
        case Device::null_device: return Target::null_device;
        case Device::serial_port: return Target::serial_port;
    }
    return Target::disk;
}

bool same_file(const FileStatus& a, const FileStatus& b) {
    // Two devices without an identity, such as Windows' NUL, are no one file.
    bool known = a.device != 0 || a.inode != 0;
    return known && a.exists && b.exists && a.device == b.device && a.inode == b.inode;
}

/// The access attempts of an open, in the order they are tried. The listing
/// is only ever read: opening it for writing first would make the tool a
/// writer of a FIFO it reads, which then never sees the end of its input.
/// A result FIFO is opened for writing only, so that its records go to the
/// reader at the other end and not into a pipe of the tool's own.
std::span<const Access> access_attempts(std::int16_t unit, const FileStatus& existing) {
    static constexpr Access k_for_listing[] = {Access::read_only, Access::read_write,
                                               Access::write_only};
    static constexpr Access k_for_result[] = {Access::read_write, Access::read_only,
                                              Access::write_only};
    static constexpr Access k_for_result_fifo[] = {Access::write_only};
    if (unit == k_listing_unit) return k_for_listing;
    if (existing.exists && existing.kind == FileKind::fifo) return k_for_result_fifo;
    return k_for_result;
}

/// The fresh text stem + suffix that names a file for one open.
Allocation fresh_name(Console& console, Piece stem, Piece suffix) {
    std::size_t length = concatenated_length({stem, suffix});
    Allocation text = Allocation::try_obtain(console.platform(), length);
    if (text.empty()) {
        // The report still shows the name as the open would have used it,
        // which depends on the first k_name_limit characters only.
        char joined[k_name_limit];
        std::size_t head = std::min(stem.size(), k_name_limit);
        std::size_t tail = std::min(suffix.size(), k_name_limit - head);
        stem.copy(joined, head);
        suffix.copy(joined + head, tail);
        char shown[k_name_limit];
        Piece name = connection_name(Piece(joined, head + tail), shown);
        report_failure(console, Failure::no_memory, Operation::open, {name});
    }
    concatenate({stem, suffix}, std::span<char>(text.data(), length));
    return text;
}

}  // namespace

Connection::Connection(std::int16_t unit, Piece name, Target target, Block block)
    : unit_(unit), name_length_(name.size()), target_(target), block_(std::move(block)) {
    name.copy(name_.data(), name.size());
}

void Connection::connect_file(OwnedHandle file, FileStatus identity, bool created) {
    file_ = std::move(file);
    identity_ = identity;
    if (created) start_writing();
}

void Connection::connect_stream(Handle stream, ConsoleInput input) {
    stream_ = stream;
    console_input_ = input;
}

std::size_t Connection::read_size() const {
    if (owns_file() && identity_.kind == FileKind::regular) return block_.capacity();
    return std::min(block_.capacity(), k_disk_block);
}

SystemError Connection::close() {
    state_ = ConnectionState::closed;
    return file_.close();
}

void Files::open_file(std::int16_t unit, Piece stem, Piece suffix) {
    Allocation name_text = fresh_name(console_, stem, suffix);
    Piece full_name(name_text.data(), name_text.size());
    std::optional<Device> device = device_named(prepare_name(full_name));
    char storage[k_name_limit];
    Piece name = connection_name(full_name, storage);

    bool shared_device = same_name(name, "CON") || same_name(name, "NUL");
    for (std::size_t i = 0; i < connection_count_ && !shared_device; ++i) {
        if (same_name(connections_[i]->name(), name)) {
            report_failure(console_, Failure::name_in_use, Operation::open, {name});
        }
    }

    Target target = device ? target_of(*device) : Target::disk;
    Owned<Connection> connection(console_, Operation::open, {name}, unit, name, target, Block{});
    FileStatus existing = target == Target::disk ? platform().status(name) : FileStatus{};
    std::size_t block_size = target == Target::disk ? k_disk_block : k_device_block;
    if (unit == k_listing_unit && existing.kind == FileKind::regular) {
        block_size = k_listing_file_block;
    }
    if (unit == k_result_unit && target == Target::disk && gathers_writes(existing)) {
        block_size = k_gathered_result_block;
    }
    connection->block() = Block(Allocation(console_, block_size, Operation::open, {name}));
    switch (target) {
        case Target::disk: {
            if (existing.exists) refuse_same_file(unit, existing, name);
            Creation creation = existing.exists ? Creation::existing_only : Creation::exclusive;
            connect(*connection, creation, access_attempts(unit, existing));
            break;
        }
        case Target::null_device:
            connect(*connection, Creation::existing_only, access_attempts(unit, FileStatus{}));
            break;
        case Target::console: {
            Handle input = platform().standard_input();
            ConsoleInput mode = ConsoleInput::stream;
            if (platform().is_terminal(input)) {
                mode = platform().is_terminal(platform().standard_output())
                           ? ConsoleInput::typed_on_screen
                           : ConsoleInput::typed;
            }
            connection->connect_stream(input, mode);
            break;
        }
        case Target::error_stream:
        case Target::printer:
        case Target::serial_port:
            // Standard streams are open already, and the serial port is
            // never read or written: the result's open of the same device
            // word is refused before any record could reach it.
            break;
    }
    connections_[connection_count_++] = std::move(connection);
}

bool Files::gathers_writes(const FileStatus& result) const {
    // Only between two regular files can nobody see how the result grows
    // while the run goes on; a missing result is created as a regular file.
    if (connection_count_ == 0) return false;
    const Connection& listing = *connections_[0];
    bool listing_regular = listing.owns_file() && listing.identity().kind == FileKind::regular;
    return listing_regular && (!result.exists || result.kind == FileKind::regular);
}

void Files::refuse_same_file(std::int16_t unit, const FileStatus& existing, Piece name) {
    // Writing the result over the listing would destroy the listing while
    // it is read: a link to the connected listing is a name already in use.
    for (std::size_t i = 0; i < connection_count_; ++i) {
        const Connection& other = *connections_[i];
        if (other.target() == Target::disk && same_file(other.identity(), existing)) {
            report_failure(console_, Failure::name_in_use, Operation::open, {name});
        }
    }
    if (unit != k_result_unit) return;
    // Standard output redirected into the result file would mix the console
    // lines with the records, and a result FIFO that is the pipe of the
    // tool's own standard input or output would take the records where
    // they are lost or mixed with the console lines (and a writer of the
    // input that never ends would keep the run waiting). A device such as
    // the null device can take anything without harm, so only a regular
    // file and a FIFO count.
    bool fifo = existing.kind == FileKind::fifo;
    if (existing.kind != FileKind::regular && !fifo) return;
    Platform& system = platform();
    if (same_file(system.status(system.standard_output()), existing) ||
        (fifo && same_file(system.status(system.standard_input()), existing))) {
        report_failure(console_, Failure::name_in_use, Operation::open, {name});
    }
}

void Files::connect(Connection& connection, Creation creation, std::span<const Access> attempts) {
    Piece system_name = connection.target() == Target::null_device ? platform().null_device_name()
                                                                   : connection.name();
    SystemError last = SystemError::none;
    for (Access access : attempts) {
        OpenResult opened = platform().open(system_name, access, creation);
        if (opened.error == SystemError::none) {
            OwnedHandle file(platform(), opened.handle);
            FileStatus identity = platform().status(opened.handle);
            // A device that the system knows only by its name (a Windows
            // serial port, say) has no identity but the name's.
            if (identity.device == 0 && identity.inode == 0) {
                identity = platform().status(system_name);
            }
            connection.connect_file(std::move(file), identity, creation == Creation::exclusive);
            return;
        }
        last = opened.error;
        // Without a free handle no other access can be had either, and a
        // further attempt would meet whatever this one made.
        if (last == SystemError::no_handle) break;
    }
    // The reason the last attempt was refused chooses the report.
    report_failure(console_, open_failure(last), Operation::open, {connection.name()});
}

void Files::prepare_to_write(Connection& connection) {
    if (connection.in_writing_state()) return;
    if (connection.owns_file()) {
        SystemError error = platform().cut_at_position(connection.handle());
        if (error != SystemError::none) {
            report_failure(console_, write_failure(error), Operation::write, {connection.name()});
        }
    }
    connection.start_writing();
}

Piece Files::read_block(Connection& connection) {
    // Waiting blocks go out before the listing is read again, so that a
    // write failure is met where a write of each block would have met it.
    write_waiting_blocks();
    Block& block = connection.block();
    block.filled(read_into(connection, block.storage(), connection.read_size()).size());
    return block.unread();
}

Piece Files::read_into(Connection& connection, char* buffer, std::size_t size) {
    TransferResult got = platform().read(connection.handle(), buffer, size);
    if (got.error != SystemError::none) {
        report_failure(console_, Failure::read_failed, Operation::read, {connection.name()});
    }
    return Piece(buffer, got.count);
}

SystemError Files::hand_over(Connection& connection, std::size_t count) {
    Block& block = connection.block();
    if (count == 0) return SystemError::none;
    TransferResult result = platform().write(connection.handle(), block.waiting().data(), count);
    if (result.error != SystemError::none) {
        // The bytes go to the system once: after a failure they are not
        // tried again, and nothing after them is written.
        block.clear();
        connection.fail_write();
        return result.error;
    }
    block.drop_front(count);
    connection.note_data_given();
    return SystemError::none;
}

void Files::report_write_failure(Connection& connection, SystemError error) {
    report_failure(console_, write_failure(error), Operation::write, {connection.name()});
}

void Files::write_out(Connection& connection) {
    SystemError error = hand_over(connection, connection.block().waiting().size());
    if (error != SystemError::none) report_write_failure(connection, error);
}

void Files::write_waiting_blocks() {
    if (connection_count_ < 2) return;
    Connection& connection = *connections_[1];
    std::size_t waiting = connection.block().waiting().size();
    if (waiting <= k_disk_block) return;
    // The last block waits for a further byte, as it would on its own.
    SystemError error = hand_over(connection, (waiting - 1) / k_disk_block * k_disk_block);
    if (error != SystemError::none) {
        // Each of these blocks would have gone out while the record after
        // it was written, and its failure is reported under that step.
        console_.set_statement(connection.record_statement());
        report_write_failure(connection, error);
    }
}

std::optional<ClosingFailure> Files::close_files() {
    std::optional<ClosingFailure> first;
    auto lost = [&](SystemError error, const Connection& connection) {
        if (!first) first = ClosingFailure{write_failure(error), connection.name()};
    };
    for (std::size_t i = 0; i < connection_count_; ++i) {
        Connection& connection = *connections_[i];
        if (!connection.owns_file()) continue;
        if (connection.in_writing_state()) {
            SystemError error = hand_over(connection, connection.block().waiting().size());
            if (error != SystemError::none) {
                lost(error, connection);
            }
        }
        bool data_given = connection.state() == ConnectionState::written;
        SystemError error = connection.close();
        // Data the system took but could not store is lost like data it
        // refused. After a failed write the loss is reported already.
        if (error != SystemError::none && data_given) lost(error, connection);
    }
    return first;
}

}  // namespace tolvane
