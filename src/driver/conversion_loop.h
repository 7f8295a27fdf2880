#pragma once

// The conversion loop, written once over a vector type of
// text/scan_vectors.h and built for each processor variant
// (conversion.cpp, conversion_avx2.cpp). Only those files include it.

#include <optional>

#include "console/console.h"
#include "driver/statement.h"
#include "files/files.h"
#include "records/line_conversion.h"
#include "records/line_reader.h"
#include "records/record_bytes.h"
#include "records/record_writer.h"

namespace tolvane {

/// Reads the listing to its end, converting each line and writing what it
/// gives to `result`. The first read runs under its own number, every
/// later one under Statement::next_read; nothing else here can fail but through
/// the reads and the writer, which report themselves.
template <class Scan>
void convert_listing(Console& console, Files& files, RecordWriter& result) {
    LineReader<Scan> listing(files, result);
    auto convert = [&result](Piece line) {
        if (std::optional<Piece> text = convert_line<Scan>(line)) result.write<Scan>(*text);
    };
    std::optional<Piece> line = listing.next_line();
    console.set_statement(number(Statement::next_read));
    while (line) {
        convert(*line);
        listing.lines_in_the_block(convert);
        line = listing.next_line();
    }
}

}  // namespace tolvane
