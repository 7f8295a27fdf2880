#include "listing/line_conversion.h"

#include <algorithm>

namespace tolvane {
namespace {

constexpr std::size_t k_source_start = 8;  // column 9, where the source text starts
constexpr Piece k_one_blank = " ";

}  // namespace

std::optional<Piece> convert_line(Piece line) {
    // Columns past 80 never count, and a CR hides the rest of its line: an
    // overprinted tail is not part of the record.
    Piece text = line.substr(0, std::min(line.size(), k_record_columns));
    text = text.substr(0, std::min(text.find('\r'), text.size()));
    // Only columns 1, 2, 6, 7 and 8 decide: the number itself is not checked.
    if (!carries_source_line(text)) return std::nullopt;
    Piece source = text.substr(std::min(text.size(), k_source_start));
    std::int32_t length = trimmed_length(source);
    // A numbered line without text still stands for a line of the source.
    if (length == 0) return k_one_blank;
    return source.substr(0, static_cast<std::size_t>(length));
}

}  // namespace tolvane
