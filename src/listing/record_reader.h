#pragma once

#include "listing/files.h"
#include "listing/line_filter.h"
#include "listing/read_status.h"

namespace tolvane {

/// Read listing record: fills `record` with the next line of the listing
/// unit (its text up to the first CR or LF, the first 80 columns, padded
/// with blanks), or gives the end of input and leaves `record` as it was.
/// A run of 0x1A and 0x00 bytes that reaches the end of the file is
/// filler, not data.
ReadStatus read_listing_record(Files& files, ListingRecord& record);

}  // namespace tolvane
