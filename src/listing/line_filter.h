#pragma once

#include <cstdint>

#include "text/text_field.h"

namespace tolvane {

/// A listing record: the first 80 columns of a listing line, blank-padded.
using ListingRecord = TextField<80>;
/// The source text taken from a selected record; columns 73 to 80 stay blank.
using SourceField = TextField<80>;

/// The line filter. A record carries a source line when columns 1-2 are
/// blank, column 6 is not and columns 7-8 are blank. Then `source` receives
/// columns 9-80 and the result is the length of the text to write, 1 to 72
/// (an all-blank text still gives one blank). Otherwise the result is 0 and
/// `source` is left alone.
std::int32_t filter_record(const ListingRecord& record, SourceField& source);

}  // namespace tolvane
