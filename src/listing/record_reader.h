#pragma once

#include <cstdint>

#include "listing/files.h"
#include "listing/line_filter.h"

namespace tolvane {

/// Read listing record: fills `record` with the next line of the listing
/// unit (its text up to the first CR or LF, the first 80 columns, padded
/// with blanks) and returns 0, or returns -1 at the end of the data and
/// leaves `record` as it was. A run of 0x1A and 0x00 bytes that reaches the
/// end of the file is filler, not data.
std::int16_t read_listing_record(Files& files, ListingRecord& record);

/// The bytes that make up the end filler: Ctrl-Z and NUL.
inline bool is_filler(char c) { return c == '\x1a' || c == '\0'; }

inline constexpr std::int16_t k_end_of_input = -1;

}  // namespace tolvane
