#pragma once

// The functions behind ScanKernels, written once over the vector type, as
// the tool's own scanning code is. Only the scan_kernels_for_tests files
// include this.

#include "records/line_conversion.h"
#include "records/line_reader.h"
#include "support/scan_kernels_for_tests.h"
#include "text/scan.h"

namespace tolvane::test {

template <class Scan>
std::size_t find_line_feeds(const char* begin, const char* end, std::size_t* positions) {
    tolvane::LineFeeds<Scan> line_feeds(begin, end);
    std::size_t count = 0;
    while (const char* line_feed = line_feeds.next()) {
        positions[count++] = static_cast<std::size_t>(line_feed - begin);
    }
    return count;
}

template <class Scan>
void read_lines(tolvane::Console& console, tolvane::ListingConnection& listing,
                tolvane::RecordWriter& result, LineSink sink, void* context) {
    // As the conversion loop reads: each line next_line hands over, then the
    // lines that lie in the block after it.
    tolvane::LineReader<Scan> reader(console, listing, result);
    while (std::optional<Piece> line = reader.next_line()) {
        sink(context, *line);
        reader.lines_in_the_block([&](Piece in_block) { sink(context, in_block); });
    }
    // A read after the end stays at the end.
    if (reader.next_line()) sink(context, "a line after the end");
}

template <class Scan>
ScanKernels kernels_of() {
    return ScanKernels{&tolvane::line_feed_bits<Scan>, &find_line_feeds<Scan>,
                       &tolvane::end_of_data<Scan>, &tolvane::convert_line<Scan>,
                       &read_lines<Scan>};
}

}  // namespace tolvane::test
