#include "listing/record_writer.h"

#include <algorithm>
#include <cstring>

namespace tolvane {
namespace {

void append(Files& files, Connection& connection, Piece bytes) {
    while (!bytes.empty()) {
        if (connection.output_count == connection.block_size) {
            files.write_out(connection, Operation::write);
        }
        std::size_t room = connection.block_size - connection.output_count;
        std::size_t taken = std::min(room, bytes.size());
        std::memcpy(connection.block + connection.output_count, bytes.data(), taken);
        connection.output_count += taken;
        bytes.remove_prefix(taken);
    }
}

/// A record on the console is a line whose first character says how it
/// starts: on the next line, after an empty one, on a new page, or over the
/// line before. The character itself is not shown.
void write_console_line(Files& files, Connection& connection, Piece text) {
    Console& console = files.console();
    bool pending = console.line_pending();
    Piece control;
    switch (text.empty() ? ' ' : text.front()) {
        case '0': control = pending ? Piece("\r\n\r\n") : Piece("\r\n"); break;
        case '1': control = Piece("\r\n\f\b \r"); break;
        case '+': control = Piece("\r"); break;
        default: control = pending ? Piece("\r\n") : Piece(); break;
    }
    console.write_checked(control, connection.name());
    console.write_checked(text.substr(text.empty() ? 0 : 1), connection.name());
    console.set_line_pending(true);
}

}  // namespace

void write_result_record(Files& files, Piece text) {
    Connection& connection = files.connection(k_result_unit);
    files.prepare_to_write(connection);
    if (connection.target == Target::console) {
        write_console_line(files, connection, text);
        return;
    }
    std::size_t room = connection.block_size - connection.output_count;
    if (text.size() + 2 <= room) {
        // The usual case: the whole record fits in the block as it stands.
        char* out = connection.block + connection.output_count;
        std::memcpy(out, text.data(), text.size());
        out[text.size()] = '\r';
        out[text.size() + 1] = '\n';
        connection.output_count += text.size() + 2;
        return;
    }
    append(files, connection, text);
    append(files, connection, "\r\n");
}

}  // namespace tolvane
