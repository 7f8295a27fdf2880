#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "text/scan.h"
#include "text/text_field.h"

namespace tolvane {

/// The columns of a line that count: a listing record is its first 80.
inline constexpr std::size_t k_record_columns = 80;
/// The readable bytes that a line's storage holds from its start: the
/// conversion loads its 80 columns in whole 32-byte chunks, and the copy of
/// its record takes 96 bytes from column 9 (record_bytes.h).
inline constexpr std::size_t k_line_window = 8 + 96;
static_assert(k_line_window <= k_padding_after);

/// The one blank that a numbered line without text gives, in storage as
/// long as a line's window.
inline constexpr char k_one_blank[k_line_window] = {k_blank};

/// The conversion of one listing line, given as the listing holds it up to
/// its LF (or the end of the data), without the LF, in storage that holds
/// k_line_window readable bytes from its start. Its text is what comes
/// before the first CR, within the first 80 columns; when that text carries
/// a source line (columns 1-2 blank, column 6 not, columns 7-8 blank, where
/// a column past the text is a blank), the result is columns 9 to 80
/// without trailing blanks, or one blank when nothing is left: 1 to 72
/// characters to write as a result record. Otherwise the line gives
/// nothing. Every rule is decided from masks of the line's first bytes, in
/// 32-byte chunks: its CRs and its blanks. The result lies in storage with
/// RecordWriter::k_record_copy readable bytes.
template <class Scan>
inline std::optional<Piece> convert_line(Piece line) {
    const char* bytes = line.data();
    auto first = Scan::load(bytes);
    auto second = Scan::load(bytes + 32);
    std::uint64_t crs = Scan::equal_bits(first, k_carriage_return) |
                        std::uint64_t{Scan::equal_bits(second, k_carriage_return)} << 32;
    std::uint64_t blanks =
        Scan::equal_bits(first, k_blank) | std::uint64_t{Scan::equal_bits(second, k_blank)} << 32;

    // A CR hides the rest of its line: an overprinted tail is not part of
    // the record. The text's bytes that are not blank are the marks; a
    // column past the text counts as a blank.
    std::uint64_t before_cr = (crs - 1) & ~crs;  // every bit when there is no CR
    std::size_t size = line.size();
    std::uint64_t within_line = size >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << size) - 1;
    std::uint64_t marks = ~blanks & before_cr & within_line;

    // Only columns 1, 2, 6, 7 and 8 decide: the number itself is not checked.
    constexpr std::uint64_t k_decisive_columns = 0b1110'0011;
    constexpr std::uint64_t k_number_end = 0b0010'0000;
    if ((marks & k_decisive_columns) != k_number_end) return std::nullopt;

    constexpr std::size_t k_source_start = 8;  // column 9, where the source text starts
    if (size > 64 && crs == 0) {
        // Columns 65 to 80, which only a text that long needs; columns past
        // 80 never count.
        auto third = Scan::load(bytes + 64);
        std::uint32_t late_crs = Scan::equal_bits(third, k_carriage_return);
        std::uint32_t late_columns = size >= k_record_columns
                                         ? (std::uint32_t{1} << (k_record_columns - 64)) - 1
                                         : (std::uint32_t{1} << (size - 64)) - 1;
        std::uint32_t late_marks =
            ~Scan::equal_bits(third, k_blank) & (late_crs - 1) & ~late_crs & late_columns;
        if (late_marks != 0) {
            return Piece(
                bytes + k_source_start,
                64 + static_cast<std::uint32_t>(std::bit_width(late_marks)) - k_source_start);
        }
    }
    auto end = static_cast<std::uint32_t>(std::bit_width(marks >> k_source_start));
    // A numbered line without text still stands for a line of the source.
    if (end == 0) return Piece(k_one_blank, 1);
    return Piece(bytes + k_source_start, end);
}

}  // namespace tolvane
