#include "listing/files.h"

#include <new>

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
    return a.exists && b.exists && a.device == b.device && a.inode == b.inode;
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

}  // namespace

Files::~Files() {
    for (std::size_t i = 0; i < connection_count_; ++i) {
        platform().release(connections_[i]->block);
        connections_[i]->~Connection();
        platform().release(connections_[i]);
    }
}

void Files::open_file(std::int16_t unit, Piece name_text) {
    std::optional<Device> device = device_named(prepare_name(name_text));
    char storage[k_name_limit];
    Piece name = connection_name(name_text, storage);

    bool shared_device = same_name(name, "CON") || same_name(name, "NUL");
    for (std::size_t i = 0; i < connection_count_ && !shared_device; ++i) {
        if (connections_[i]->connected && same_name(connections_[i]->name(), name)) {
            report_failure(console_, Failure::name_in_use, Operation::open, {name});
        }
    }

    Target target = device ? target_of(*device) : Target::disk;
    Connection& connection = make_connection(unit, name, target);
    switch (target) {
        case Target::disk: {
            FileStatus existing = platform().status(name);
            if (existing.exists) refuse_same_file(unit, existing, name);
            open_on_system(connection, existing.exists ? Creation::existing_only : Creation::exclusive,
                           access_attempts(unit, existing));
            connection.identity = platform().status(connection.handle);
            break;
        }
        case Target::null_device:
            open_on_system(connection, Creation::existing_only, access_attempts(unit, FileStatus{}));
            break;
        case Target::console:
            connection.handle = platform().standard_input();
            connection.terminal_input = platform().is_terminal(connection.handle);
            connection.terminal_console =
                connection.terminal_input && platform().is_terminal(platform().standard_output());
            break;
        case Target::error_stream:
        case Target::printer:
        case Target::serial_port:
            // Standard streams are open already, and the serial port is
            // never read or written: the result's open of the same device
            // word is refused before any record could reach it.
            break;
    }
    connection.connected = true;
}

Connection& Files::make_connection(std::int16_t unit, Piece name, Target target) {
    void* memory = console_.allocate(sizeof(Connection), Operation::open, {name});
    Connection* connection = new (memory) Connection;
    connections_[connection_count_++] = connection;
    connection->unit = unit;
    name.copy(connection->name_storage.data(), name.size());
    connection->name_length = name.size();
    connection->target = target;
    connection->block_size = target == Target::disk ? k_disk_block : k_device_block;
    connection->block = static_cast<char*>(
        console_.allocate(connection->block_size, Operation::open, {name}));
    return *connection;
}

void Files::refuse_same_file(std::int16_t unit, const FileStatus& existing, Piece name) {
    // Writing the result over the listing would destroy the listing while
    // it is read: a link to the connected listing is a name already in use.
    for (std::size_t i = 0; i < connection_count_; ++i) {
        const Connection& other = *connections_[i];
        if (other.connected && other.target == Target::disk && same_file(other.identity, existing)) {
            report_failure(console_, Failure::name_in_use, Operation::open, {name});
        }
    }
    // Standard output redirected into the result file would mix the console
    // lines with the records. A device such as the null device can take
    // both without harm, so only a regular file counts.
    if (unit == k_result_unit && existing.kind == FileKind::regular) {
        FileStatus output = platform().status(platform().standard_output());
        if (output.kind == FileKind::regular && same_file(output, existing)) {
            report_failure(console_, Failure::name_in_use, Operation::open, {name});
        }
    }
}

void Files::open_on_system(Connection& connection, Creation creation,
                           std::span<const Access> attempts) {
    Piece system_name =
        connection.target == Target::null_device ? platform().null_device_name() : connection.name();
    SystemError last = SystemError::none;
    for (Access access : attempts) {
        OpenResult opened = platform().open(system_name, access, creation);
        if (opened.error == SystemError::none) {
            connection.handle = opened.handle;
            connection.owns_handle = true;
            connection.access = access;
            connection.writing = creation == Creation::exclusive;
            return;
        }
        last = opened.error;
    }
    // The reason the last attempt was refused chooses the report.
    report_failure(console_, open_failure(last), Operation::open, {connection.name()});
}

void Files::prepare_to_write(Connection& connection) {
    if (connection.writing) return;
    if (connection.owns_handle) {
        SystemError error = platform().cut_at_position(connection.handle);
        if (error != SystemError::none) {
            report_failure(console_, write_failure(error), Operation::write, {connection.name()});
        }
    }
    connection.writing = true;
}

Piece Files::read_block(Connection& connection) {
    TransferResult got = platform().read(connection.handle, connection.block, connection.block_size);
    if (got.error != SystemError::none) {
        report_failure(console_, Failure::read_failed, Operation::read, {connection.name()});
    }
    return Piece(connection.block, got.count);
}

void Files::write_out(Connection& connection, Operation operation) {
    std::size_t count = connection.output_count;
    if (count == 0) return;
    connection.output_count = 0;
    connection.written = true;
    TransferResult result = platform().write(connection.handle, connection.block, count);
    if (result.error != SystemError::none) {
        connection.write_failed = true;
        report_failure(console_, write_failure(result.error), operation, {connection.name()});
    }
}

void Files::close_files() {
    for (std::size_t i = 0; i < connection_count_; ++i) {
        Connection& connection = *connections_[i];
        if (!connection.connected || connection.closed) continue;
        if (connection.writing) {
            // Cleared first: when this write fails, its report ends the run
            // and the closing resumes here without trying the write again.
            connection.writing = false;
            if (connection.owns_handle) write_out(connection, Operation::close);
        }
        connection.closed = true;
        if (!connection.owns_handle) continue;
        SystemError error = platform().close(connection.handle);
        // Data the system took but could not store is lost like data it
        // refused. After a failed write-out the loss is reported already.
        if (error != SystemError::none && connection.written && !connection.write_failed) {
            report_failure(console_, write_failure(error), Operation::close, {connection.name()});
        }
    }
}

}  // namespace tolvane
