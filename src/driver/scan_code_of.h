/*
 * Instantiates the scanning templates over one vector type at a time and puts their addresses in a
 * constant table, so a caller picks a variant once and then works through function pointers. The
 * two loops defined here drive LineFeeds and LineReader to their end, giving whole results that
 * can be compared between variants. The instantiations at the bottom provide the code_of functions
 * that scan_code refers to.
 */
#pragma once

// The code of each variant of a build, gathered into its ScanCode. Only the
// files of the builds include this (scan_build.h).

#include <cstddef>
#include <optional>

#include "console/console.h"
#include "driver/conversion_loop.h"
#include "driver/scan_code.h"
#include "files/connection.h"
#include "records/line_conversion.h"
#include "records/line_reader.h"
#include "records/record_copy.h"
#include "records/record_writer.h"
#include "text/scan.h"
#include "text/scan_build.h"
#include "text/scan_vectors.h"

TOLVANE_BEGIN_BUILD_CODE

template <class Scan>
std::size_t find_line_feeds(const char* begin, const char* end, std::size_t* positions) {
    LineFeeds<Scan> line_feeds(begin, end);
    std::size_t count = 0;
    // The loop ends on a null pointer, not on an offset, so an LF at offset 0 still counts:
    // "\na\n" gives positions 0 and 2 and returns 2.
    while (const char* line_feed = line_feeds.next()) {
        positions[count++] = static_cast<std::size_t>(line_feed - begin);
    }
    return count;
}

template <class Scan>
void read_lines(Console& console, ListingConnection& listing, RecordWriter& result, LineSink sink,
                void* context) {
    LineReader<Scan> reader(console, listing, result);
    while (std::optional<Piece> line = reader.next_line()) {
        sink(context, *line);
        // next_line has already handed over one line; this passes on those that follow it in the
        // block before next_line is called again.
        reader.lines_in_the_block([&](Piece in_block) { sink(context, in_block); });
    }
    // A read after the end stays at the end.
    if (reader.next_line()) sink(context, "a line after the end");
}

template <class Scan>
const ScanCode& code_of() {
    // Static storage keeps the returned reference valid after the call.
    static constexpr ScanCode k_code = {
        .variant = Scan::k_variant,
        .convert_listing = &convert_listing<Scan>,
        .line_feed_bits = &line_feed_bits<Scan>,
        .find_line_feeds = &find_line_feeds<Scan>,
        .end_of_data = &end_of_data<Scan>,
        .find_line_end = &find_line_end<Scan>,
        .first_equal = &first_equal<Scan>,
        .leading_equal_bits = &leading_equal_bits<Scan>,
        .end_before_closing_run = &end_before_closing_run<Scan>,
        .convert_line = &convert_line<Scan>,
        .write_record = &write_record<Scan>,
        .read_lines = &read_lines<Scan>,
    };
    return k_code;
}

#define TOLVANE_INSTANTIATE_CODE_OF(name, build, vectors, ...) \
    TOLVANE_IF_THIS_BUILD_##build(template const ScanCode& code_of<vectors>();)
TOLVANE_SCAN_VARIANTS(TOLVANE_INSTANTIATE_CODE_OF)
#undef TOLVANE_INSTANTIATE_CODE_OF

TOLVANE_END_BUILD_CODE
