#pragma once

// How a result record's bytes go into the output block. Every record takes
// this way, so it is inline, and built with the scanning code of each
// processor variant: the copy moves whole chunks.

#include <cstring>

#include "records/line_conversion.h"
#include "records/record_writer.h"
#include "text/scan.h"

namespace tolvane {

static_assert(RecordWriter::k_record_copy % 32 == 0);
// A text starts at column 9 of its line, whose storage holds the window.
static_assert(8 + RecordWriter::k_record_copy <= k_line_window);

template <class Scan>
inline void RecordWriter::write(Piece text) {
    // One fixed copy, the line end, and one test whether anything else is due.
    char* end = block_.end();
    for (std::size_t at = 0; at < k_record_copy; at += 32) {
        Scan::store(end + at, Scan::load(text.data() + at));
    }
    constexpr char k_line_end[2] = {k_carriage_return, k_line_feed};
    std::memcpy(end + text.size(), k_line_end, sizeof k_line_end);
    end += text.size() + 2;
    block_.extend_to(end);
    if (end > mark_) past_the_mark();
}

}  // namespace tolvane
