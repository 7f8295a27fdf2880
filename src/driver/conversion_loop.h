#pragma once

// The conversion loop, written once over a vector type of
// text/scan_vectors.h and built for each processor variant
// (conversion.cpp, conversion_avx2.cpp). Only those files include it.

#include <optional>

#include "console/console.h"
#include "driver/statement.h"
#include "files/connection.h"
#include "records/line_conversion.h"
#include "records/line_reader.h"
#include "records/record_copy.h"
#include "records/record_writer.h"
#include "text/scan_build.h"

TOLVANE_BEGIN_BUILD_CODE

/// Reads the listing to its end, converting each line and writing what it
/// gives to `result`. The first read runs under its own number, every
/// later one under Statement::next_read; nothing else here can fail but through
/// the reads and the writer, which report themselves.
template <class Scan>
void convert_listing(Console& console, ListingConnection& listing, RecordWriter& result) {
    LineReader<Scan> lines(console, listing, result);
    auto convert_and_write = [&result](Piece line) {
        if (std::optional<Piece> text = convert_line<Scan>(line)) write_record<Scan>(result, *text);
    };
    std::optional<Piece> line = lines.next_line();
    console.set_statement(number(Statement::next_read));
    while (line) {
        convert_and_write(*line);
        lines.lines_in_the_block(convert_and_write);
        line = lines.next_line();
    }
}

TOLVANE_END_BUILD_CODE
