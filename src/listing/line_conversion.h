#pragma once

#include <cstddef>
#include <optional>

#include "text/byte_scan.h"
#include "text/text_field.h"

namespace tolvane {

/// The columns of a line that count: a listing record is its first 80.
inline constexpr std::size_t k_record_columns = 80;

/// Whether a line whose text is `text` carries a source line: columns 1-2
/// blank, column 6 not, columns 7-8 blank, where a column past the text is
/// a blank.
inline bool carries_source_line(Piece text) {
    std::size_t length = text.size();
    if (length < 6) return false;
    if (text[0] != k_blank || text[1] != k_blank || text[5] == k_blank) return false;
    return (length < 7 || text[6] == k_blank) && (length < 8 || text[7] == k_blank);
}

/// The conversion of one listing line, given as the listing holds it up to
/// its LF (or the end of the data), without the LF. Its text is what comes
/// before the first CR, within the first 80 columns; when that text carries
/// a source line, the result is columns 9 to 80 without trailing blanks, or
/// one blank when nothing is left: 1 to 72 characters to write as a result
/// record. Otherwise the line gives nothing. Only the first 80 bytes of
/// `line` are ever looked at. It is inline because every line of a
/// listing goes through it.
inline std::optional<Piece> convert_line(Piece line) {
    // Columns past 80 never count, and a CR hides the rest of its line: an
    // overprinted tail is not part of the record.
    std::size_t length = line.size() < k_record_columns ? line.size() : k_record_columns;
    Piece text(line.data(), find_byte(line.data(), length, '\r'));
    // Only columns 1, 2, 6, 7 and 8 decide: the number itself is not checked.
    if (!carries_source_line(text)) return std::nullopt;
    constexpr std::size_t k_source_start = 8;  // column 9, where the source text starts
    Piece source = text.size() > k_source_start ? text.substr(k_source_start) : Piece();
    auto kept = static_cast<std::size_t>(trimmed_length(source));
    // A numbered line without text still stands for a line of the source.
    if (kept == 0) return Piece(" ");
    return Piece(source.data(), kept);
}

}  // namespace tolvane
