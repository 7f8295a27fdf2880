#pragma once

#include <cstdint>

#include "text/text_field.h"

namespace tolvane {

/// A listing record: the first 80 columns of a listing line, blank-padded.
using ListingRecord = TextField<80>;
/// The source text taken from a selected record; columns 73 to 80 stay blank.
using SourceField = TextField<80>;

/// Whether a line whose text is `text` carries a source line: columns 1-2
/// blank, column 6 not, columns 7-8 blank, where a column past the text is
/// a blank.
inline bool carries_source_line(Piece text) {
    std::size_t length = text.size();
    if (length < 6) return false;
    if (text[0] != k_blank || text[1] != k_blank || text[5] == k_blank) return false;
    return (length < 7 || text[6] == k_blank) && (length < 8 || text[7] == k_blank);
}

/// The line filter. A record carries a source line when columns 1-2 are
/// blank, column 6 is not and columns 7-8 are blank. Then `source` receives
/// columns 9-80 and the result is the length of the text to write, 1 to 72
/// (an all-blank text still gives one blank). Otherwise the result is 0 and
/// `source` is left alone.
std::int32_t filter_record(const ListingRecord& record, SourceField& source);

}  // namespace tolvane
