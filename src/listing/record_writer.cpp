#include "listing/record_writer.h"

#include <algorithm>
#include <cstring>

#include "console/messages.h"

namespace tolvane {
namespace {

/// Adds `bytes` to the output block. A full block goes out only when a
/// further byte is to be added, so the last block waits for the close.
void append(Files& files, Connection& connection, Piece bytes) {
    Block& block = connection.block();
    while (!bytes.empty()) {
        if (block.room() == 0) files.write_out(connection);
        Piece taken = bytes.substr(0, std::min(block.room(), bytes.size()));
        block.append(taken);
        bytes.remove_prefix(taken.size());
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
    write_checked(console, control, connection.name());
    write_checked(console, text.substr(text.empty() ? 0 : 1), connection.name());
    console.set_line_pending(true);
}

}  // namespace

void write_result_record(Files& files, Piece text) {
    Connection& connection = files.connection(k_result_unit);
    files.prepare_to_write(connection);
    if (connection.target() == Target::console) {
        write_console_line(files, connection, text);
        return;
    }
    connection.note_record(files.console().statement());
    Block& block = connection.block();
    if (text.size() + 2 <= block.room()) {
        // The usual case: the record fits in the block as it is.
        char* out = block.free_space();
        std::memcpy(out, text.data(), text.size());
        out[text.size()] = '\r';
        out[text.size() + 1] = '\n';
        block.added(text.size() + 2);
        return;
    }
    append(files, connection, text);
    append(files, connection, "\r\n");
}

}  // namespace tolvane
