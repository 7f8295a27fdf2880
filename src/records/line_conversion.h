#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "records/line_layout.h"
#include "text/scan.h"
#include "text/scan_build.h"
#include "text/text_field.h"

TOLVANE_BEGIN_BUILD_CODE

/// The conversion of one listing line, given as the listing holds it up to
/// its LF (or the end of the data), without the LF, in storage that holds
/// k_line_window readable bytes from its start. Its text is what comes
/// before the first CR, within the first 80 columns; when that text carries
/// a source line (columns 1-2 blank, column 6 not, columns 7-8 blank), the
/// result is columns 9 to 80 without trailing blanks, or one blank when
/// nothing is left: 1 to 72 characters to write as a result record, in
/// storage with k_record_copy readable bytes. Otherwise the line gives
/// nothing. Each rule is one search of the line's first bytes (scan.h),
/// which every variant makes in the shape that suits its vector type.
template <class Scan>
inline std::optional<Piece> convert_line(Piece line) {
    const char* bytes = line.data();
    // A CR hides the rest of its line: an overprinted tail is not part of
    // the record. Columns past 80 never count.
    std::size_t text =
        first_equal<Scan>(bytes, k_carriage_return, std::min(line.size(), k_record_columns));

    // The columns 1 to 8 that count as blank, bit i for column i + 1: those
    // that are blank, and those past the text. Only columns 1, 2, 6, 7 and
    // 8 decide: column 6, where the line's number ends, must not count as
    // blank, and the other four must. The number itself is not checked.
    std::uint64_t blank =
        std::uint64_t{leading_equal_bits<Scan>(bytes, k_blank)} | ~low_bits<std::uint64_t>(text);
    constexpr std::uint64_t k_decisive_columns = 0b1110'0011;
    constexpr std::uint64_t k_blank_columns = 0b1100'0011;
    if ((blank & k_decisive_columns) != k_blank_columns) return std::nullopt;

    // The text from column 9 on without its trailing blanks; a text that
    // ends in column 6 or 7 has none.
    std::size_t end = end_before_closing_run<Scan>(bytes, k_blank, k_source_start, text);
    // A numbered line without text still stands for a line of the source.
    if (end == k_source_start) return Piece(k_one_blank, 1);
    return Piece(bytes + k_source_start, end - k_source_start);
}

TOLVANE_END_BUILD_CODE
