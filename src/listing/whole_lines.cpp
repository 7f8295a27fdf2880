#include "listing/whole_lines.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "listing/line_filter.h"
#include "listing/record_writer.h"

namespace tolvane {
namespace {

constexpr std::size_t k_columns = ListingRecord::k_length;
constexpr std::size_t k_source_start = 8;  // column 9, where the source text starts

/// A line of blanks, the text of a selected line whose columns 9-80 are blank.
constexpr char k_blank_line[k_columns + 1] =
    "                                                                                ";

/// The first CR or LF in [from, end), or end. Sixteen bytes are compared
/// at a time: a line's text and its end are found in the one pass.
const char* find_line_break(const char* from, const char* end) {
    using Bytes = char __attribute__((vector_size(16)));
    while (end - from >= 16) {
        Bytes bytes;
        std::memcpy(&bytes, from, sizeof bytes);
        Bytes hits = (bytes == '\n') | (bytes == '\r');  // each byte all ones or zero
        std::uint64_t halves[2];
        std::memcpy(halves, &hits, sizeof halves);
        for (std::uint64_t half : halves) {
            if (half != 0) {
                int bit = std::endian::native == std::endian::little ? std::countr_zero(half)
                                                                     : std::countl_zero(half);
                return from + bit / 8;
            }
            from += 8;
        }
    }
    while (from != end && *from != '\n' && *from != '\r') ++from;
    return from;
}

/// The end of [from, end) without its trailing blanks, eight bytes at a time.
const char* without_trailing_blanks(const char* from, const char* end) {
    constexpr std::uint64_t k_blanks = 0x2020202020202020;
    while (end - from >= 8) {
        std::uint64_t word;
        std::memcpy(&word, end - 8, sizeof word);
        if (std::uint64_t other = word ^ k_blanks; other != 0) {
            // The last byte in memory that is not a blank.
            int last = std::endian::native == std::endian::little
                           ? (63 - std::countl_zero(other)) / 8
                           : 7 - std::countr_zero(other) / 8;
            return end - 8 + last + 1;
        }
        end -= 8;
    }
    while (end != from && end[-1] == k_blank) --end;
    return end;
}

bool converts_in_blocks(const Connection& listing, const Connection& result) {
    if (listing.state() == ConnectionState::input_ended) return false;
    if (result.target() == Target::console) return false;
    return listing.target() != Target::console || listing.console_input() == ConsoleInput::stream;
}

}  // namespace

void convert_whole_lines(Files& files) {
    Connection& listing = files.connection(k_listing_unit);
    Connection& result = files.connection(k_result_unit);
    if (!converts_in_blocks(listing, result)) return;

    Block& input = listing.block();
    Block& output = result.block();
    Piece unread = input.unread();
    const char* line = unread.data();
    const char* const end = line + unread.size();
    bool prepared = result.in_writing_state();
    while (line != end) {
        const char* line_break = find_line_break(line, end);
        if (line_break == end) break;
        const char* line_feed = line_break;
        if (*line_break == '\r') {
            // The text ends at the CR; the rest up to the LF is dropped.
            std::size_t rest = static_cast<std::size_t>(end - line_break);
            line_feed = rest > 1 && line_break[1] == '\n'
                            ? line_break + 1
                            : static_cast<const char*>(std::memchr(line_break, '\n', rest));
            if (line_feed == nullptr) break;
        }
        std::size_t length = std::min(static_cast<std::size_t>(line_break - line), k_columns);
        // The text: the bytes before the first CR, within the first 80 columns.
        if (carries_source_line(Piece(line, length))) {
            const char* source = line + std::min(length, k_source_start);
            const char* source_end = without_trailing_blanks(source, line + length);
            // An all-blank text is still one blank.
            bool blank = source_end == source;
            Piece text = blank ? Piece(k_blank_line, 1)
                               : Piece(source, static_cast<std::size_t>(source_end - source));
            if (!prepared) {
                files.prepare_to_write(result);
                prepared = true;
            }
            if (output.room() > k_columns + 2 &&
                (blank || source + k_columns <= input.storage_end())) {
                // A copy of fixed length is a few vector moves, and costs no
                // branch on the length; the bytes past the text are written
                // over by the next record.
                char* out = output.free_space();
                std::memcpy(out, text.data(), k_columns);
                out[text.size()] = '\r';
                out[text.size() + 1] = '\n';
                output.added(text.size() + 2);
            } else if (text.size() + 2 < output.room()) {
                output.append(text);
                output.append("\r\n");
            } else {
                // Near the end of the block: the writer decides when it goes out.
                write_result_record(files, text);
            }
        }
        line = line_feed + 1;
    }
    input.consume(static_cast<std::size_t>(line - unread.data()));
}

}  // namespace tolvane
