#include "listing/record_writer.h"

#include <algorithm>

#include "console/messages.h"

namespace tolvane {

RecordWriter::RecordWriter(Files& files) : files_(files), result_(files.result()) {}

void RecordWriter::write_slowly(Piece text) {
    files_.prepare_to_write();
    if (result_.target() == Target::console) {
        write_console_line(text);
        return;
    }
    result_.note_record(files_.console().statement());
    append(text);
    append("\r\n");
}

void RecordWriter::append(Piece bytes) {
    // A full block goes out only when a further byte is to be added, so the
    // last block waits for the close.
    Block& block = result_.block();
    while (!bytes.empty()) {
        if (block.room() == 0) files_.write_out();
        Piece taken = bytes.substr(0, std::min(block.room(), bytes.size()));
        block.append(taken);
        bytes.remove_prefix(taken.size());
    }
}

void RecordWriter::write_console_line(Piece text) {
    // The first character says how the line starts: on the next line, after
    // an empty one, on a new page, or over the line before. It is not shown.
    Console& console = files_.console();
    bool pending = console.line_pending();
    Piece control;
    switch (text.empty() ? ' ' : text.front()) {
        case '0': control = pending ? Piece("\r\n\r\n") : Piece("\r\n"); break;
        case '1': control = Piece("\r\n\f\b \r"); break;
        case '+': control = Piece("\r"); break;
        default: control = pending ? Piece("\r\n") : Piece(); break;
    }
    write_checked(console, control, result_.name());
    write_checked(console, text.substr(text.empty() ? 0 : 1), result_.name());
    console.set_line_pending(true);
}

}  // namespace tolvane
