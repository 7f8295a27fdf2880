#pragma once

// How a result record's text goes into the writer's block. Every record
// takes this way, so it is inline, and built with the scanning code of each
// processor variant: the copy moves whole chunks of its vector type.

#include <cstddef>

#include "files/result_blocks.h"
#include "records/record_writer.h"
#include "text/scan.h"
#include "text/scan_build.h"
#include "text/text_field.h"

TOLVANE_BEGIN_BUILD_CODE

/// Appends one result record of `text`, 1 to 72 characters, whose storage
/// holds k_record_copy readable bytes, to `writer`: one fixed copy, then
/// the writer's line end and test.
template <class Scan>
inline void write_record(RecordWriter& writer, Piece text) {
    static_assert(k_record_copy % 32 == 0);
    char* place = writer.record_place();
    for (std::size_t at = 0; at < k_record_copy; at += 32) {
        Scan::store(place + at, Scan::load(text.data() + at));
    }
    writer.record_placed(place, text.size());
}

TOLVANE_END_BUILD_CODE
