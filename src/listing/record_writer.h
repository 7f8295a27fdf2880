#pragma once

#include <cstring>

#include "listing/files.h"

namespace tolvane {

/// Write result record: appends each text and CR LF to the result,
/// emptying an existing result file just before the first record. A full
/// output block goes to the file only when a further byte is to be added.
/// On the console a record is a line whose first character is its carriage
/// control.
class RecordWriter {
public:
    /// Writes to the result, which is open.
    explicit RecordWriter(Files& files);
    RecordWriter(const RecordWriter&) = delete;
    RecordWriter& operator=(const RecordWriter&) = delete;

    /// Appends one result record of `text`, 1 to 72 characters.
    void write(Piece text) {
        Block& block = result_.block();
        // The usual case, inline because every record takes it: a file in
        // writing state whose block has room for the whole record.
        if (result_.in_writing_state() && result_.target() != Target::console &&
            text.size() + 2 <= block.room()) {
            result_.note_record(files_.console().statement());
            char* out = block.free_space();
            std::memcpy(out, text.data(), text.size());
            out[text.size()] = '\r';
            out[text.size() + 1] = '\n';
            block.added(text.size() + 2);
            return;
        }
        write_slowly(text);
    }

private:
    void write_slowly(Piece text);
    /// Adds `bytes` to the output block, sending each full block on.
    void append(Piece bytes);
    void write_console_line(Piece text);

    Files& files_;
    ResultConnection& result_;
};

}  // namespace tolvane
