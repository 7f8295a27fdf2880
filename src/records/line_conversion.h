#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "records/line_layout.h"
#include "text/scan.h"
#include "text/scan_build.h"
#include "text/text_field.h"

TOLVANE_BEGIN_BUILD_CODE

/// The bits 0 to `count` - 1 of a mask, all of them when `count` reaches
/// its width.
template <class Mask>
constexpr Mask low_bits(std::size_t count) {
    return count >= sizeof(Mask) * 8 ? ~Mask{0} : (Mask{1} << count) - 1;
}

/// The columns of a stretch of a line that are part of its text and not
/// blank, from the masks of the stretch's CRs and blanks (bit i for its
/// byte i) and of the columns the line reaches. A CR hides the rest of its
/// line: an overprinted tail is not part of the record, and a column past
/// the text counts as a blank.
template <class Mask>
constexpr Mask text_marks(Mask crs, Mask blanks, Mask within_line) {
    // The bits below the first CR; every bit when there is none.
    Mask before_cr = (crs - 1) & ~crs;
    return ~blanks & before_cr & within_line;
}

/// The conversion of one listing line, given as the listing holds it up to
/// its LF (or the end of the data), without the LF, in storage that holds
/// k_line_window readable bytes from its start. Its text is what comes
/// before the first CR, within the first 80 columns; when that text carries
/// a source line (columns 1-2 blank, column 6 not, columns 7-8 blank), the
/// result is columns 9 to 80 without trailing blanks, or one blank when
/// nothing is left: 1 to 72 characters to write as a result record, in
/// storage with k_record_copy readable bytes. Otherwise the line gives
/// nothing. Every rule is decided from masks of the line's first bytes,
/// loaded in 32-byte chunks, where bit i stands for column i + 1.
template <class Scan>
inline std::optional<Piece> convert_line(Piece line) {
    const char* bytes = line.data();
    std::size_t size = line.size();
    auto first = Scan::load(bytes);
    auto second = Scan::load(bytes + 32);
    std::uint64_t crs = window_bits<Scan>(first, second, k_carriage_return);
    std::uint64_t blanks = window_bits<Scan>(first, second, k_blank);
    std::uint64_t marks = text_marks(crs, blanks, low_bits<std::uint64_t>(size));

    // Only columns 1, 2, 6, 7 and 8 decide, and of them only column 6, where
    // the line's number ends, may be marked: the number itself is not checked.
    constexpr std::uint64_t k_decisive_columns = 0b1110'0011;
    constexpr std::uint64_t k_number_end = 0b0010'0000;
    if ((marks & k_decisive_columns) != k_number_end) return std::nullopt;

    if (size > 64 && crs == 0) {
        // Columns 65 to 80, which only a text that long needs; columns past
        // 80 never count.
        auto third = Scan::load(bytes + 64);
        std::uint32_t late_columns = size >= k_record_columns
                                         ? (std::uint32_t{1} << (k_record_columns - 64)) - 1
                                         : (std::uint32_t{1} << (size - 64)) - 1;
        std::uint32_t late_marks = text_marks(Scan::equal_bits(third, k_carriage_return),
                                              Scan::equal_bits(third, k_blank), late_columns);
        if (late_marks != 0) {
            // One past the last mark of the stretch, counted from column 9.
            auto end = static_cast<std::size_t>(std::bit_width(late_marks)) + 64 - k_source_start;
            return Piece(bytes + k_source_start, end);
        }
    }
    // One past the last mark from column 9 on: the text's length without
    // its trailing blanks.
    auto end = static_cast<std::size_t>(std::bit_width(marks >> k_source_start));
    // A numbered line without text still stands for a line of the source.
    if (end == 0) return Piece(k_one_blank, 1);
    return Piece(bytes + k_source_start, end);
}

TOLVANE_END_BUILD_CODE
