#pragma once

#include <cstddef>

#include "console/console.h"
#include "files/connection.h"
#include "records/record_writer.h"
#include "text/text_field.h"

namespace tolvane {

/// One read of the open `listing` into `buffer`, of at most `size` bytes:
/// what arrived, nothing at the end of the data. A refused read first has
/// `result` send the blocks that are due, so that a write failure is never
/// overtaken by a read failure after it; then it reports and ends the run.
Piece read_listing(Console& console, ListingConnection& listing, RecordWriter& result, char* buffer,
                   std::size_t size);

}  // namespace tolvane
