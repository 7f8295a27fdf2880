#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "console/console.h"
#include "files/connection.h"
#include "files/result_blocks.h"
#include "text/bytes.h"
#include "text/text_field.h"

namespace tolvane {

/// Writes result records into the result's output block, emptying an
/// existing result file just before the first record, and hands the
/// block's bytes to the system as its rule says (files/result_blocks.h). On
/// the console a record is a line whose first character is its carriage
/// control. A failure reports under the statement the driver names, and
/// ends the run.
class RecordWriter {
public:
    /// Writes to `result`, which is open, reporting a failure under `statement`.
    RecordWriter(Console& console, ResultConnection& result, std::int16_t statement);
    RecordWriter(const RecordWriter&) = delete;
    RecordWriter& operator=(const RecordWriter&) = delete;

    /// Where the next record's text goes: room for k_record_copy bytes,
    /// which the copy of a record fills in whole chunks (record_copy.h).
    char* record_place() const { return block_.end(); }
    /// Appends the result record whose text, 1 to 72 characters, was just
    /// copied to `place`, which record_place() gave. Almost every record
    /// needs nothing but its line end and one test; the rest take the way
    /// through write_at_a_boundary.
    void record_placed(char* place, std::size_t size) {
        char* text_end = place + size;
        if (text_end + k_line_end_size > fast_until_) {
            write_at_a_boundary(size);
            return;
        }
        end_line(text_end);
    }

    /// Hands the system the blocks that are due (ResultBlocks::due): before
    /// a refused read is reported, and once the last record is written.
    void send_blocks_due();
    /// Ends the records: the last one is written. The blocks that are due go
    /// out; the rest waits for the close.
    void finish() { send_blocks_due(); }

private:
    /// The line end the result's records get.
    static constexpr std::size_t k_line_end_size = 2;
    /// The longest text of a record: columns 9 to 80.
    static constexpr std::size_t k_longest_text = 72;

    /// The record whose text of `size` bytes was just copied to
    /// record_place(), when it is the first, a line for the console, or one that
    /// completes a unit of the rule.
    void write_at_a_boundary(std::size_t size);
    /// The record whose text ends at `text_end` gets its line end, and waits.
    void end_line(char* text_end) {
        // Four bytes go in one store, and the two past the line end lie in
        // what the record's copy wrote, beyond what the block holds.
        constexpr char k_line_end[4] = {k_carriage_return, k_line_feed};
        static_assert(k_longest_text + sizeof k_line_end <= k_record_copy);
        std::memcpy(text_end, k_line_end, sizeof k_line_end);
        block_.extend_to(text_end + k_line_end_size);
    }
    void write_console_line(Piece text);
    /// Hands the first `count` waiting bytes to the system.
    void send(std::size_t count);

    Console& console_;
    ResultConnection& result_;
    OutputBlock& block_;
    std::int16_t statement_;
    char* fast_until_;  // a record that ends past this needs more than its copy
};

}  // namespace tolvane
