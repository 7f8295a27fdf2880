#pragma once

#include <cstddef>
#include <cstdint>

#include "console/console.h"
#include "files/connection.h"
#include "text/text_field.h"

namespace tolvane {

/// Write result record: appends each text and CR LF to the result's output
/// block, emptying an existing result file just before the first record.
/// It alone decides when the block's bytes go to the system: a 1024-byte
/// block as soon as a further byte follows it, or, where the result
/// gathers, k_gather_size bytes at a time, at offsets that are multiples of
/// it. On the console a record is a line whose first character is its
/// carriage control. A failure reports under the statement the driver
/// names, and ends the run.
class RecordWriter {
public:
    /// The bytes a record's copy moves: every text is shorter, so one fixed
    /// copy in whole chunks takes any of them.
    static constexpr std::size_t k_record_copy = 96;
    /// The output block a result needs whose blocks go out `writes`.
    static std::size_t block_size(ResultWrites writes);

    /// Writes to `result`, which is open, reporting a failure under `statement`.
    RecordWriter(Console& console, ResultConnection& result, std::int16_t statement);
    RecordWriter(const RecordWriter&) = delete;
    RecordWriter& operator=(const RecordWriter&) = delete;

    /// Appends one result record of `text`, 1 to 72 characters, whose
    /// storage holds k_record_copy readable bytes; built with the scanning
    /// code, whose chunks copy it (record_bytes.h).
    template <class Scan>
    void write(Piece text);

    /// Hands the system every waiting 1024-byte block that a further byte
    /// follows, as writing each block on its own would have by now: once
    /// the last record is written, and before a failed read is reported.
    void send_followed_blocks();

private:
    /// A record has passed the mark: the first record, which cuts an
    /// existing file first; a line for the console; or a full send unit.
    void past_the_mark();
    void write_console_line(Piece text);
    /// Hands the first `count` waiting bytes to the system.
    void send(std::size_t count);

    Console& console_;
    ResultConnection& result_;
    OutputBlock& block_;
    std::int16_t statement_;
    std::size_t send_unit_;
    char* mark_;  // a record that ends past this needs more than its copy
};

}  // namespace tolvane
