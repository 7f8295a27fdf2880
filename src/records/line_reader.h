#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>

#include "console/console.h"
#include "files/connection.h"
#include "records/line_conversion.h"
#include "records/listing_read.h"
#include "records/record_writer.h"
#include "records/terminal_reader.h"
#include "text/scan.h"
#include "text/scan_build.h"

TOLVANE_BEGIN_BUILD_CODE

/// Finds the lines of the listing one after another,
/// for `convert_line`. A line whose LF lies in the input block is handed
/// over where it lies; one that crosses reads is gathered, as far as the
/// conversion looks at it, into padded storage of the reader's own, so a
/// line of any length costs constant memory. A run of 0x1A and 0x00 bytes
/// that reaches the end of the data is filler, not data. Every line it
/// hands over lies in storage with k_line_window readable bytes.
template <class Scan>
class LineReader {
public:
    /// Reads `listing`, which is open; a refused read first lets `result`
    /// send the blocks that are due (read_listing).
    LineReader(Console& console, ListingConnection& listing, RecordWriter& result)
        : console_(console), listing_(listing), result_(result) {}
    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;

    /// The next line without its LF (at least its first 80 bytes, all of it
    /// when it lies in the block), valid until the next call; nothing at the
    /// end of input, and nothing again on every later call.
    std::optional<Piece> next_line() {
        if (const char* line_feed = line_feeds_.next()) {
            Piece line(line_, static_cast<std::size_t>(line_feed - line_));
            line_ = line_feed + 1;
            return line;
        }
        return line_beyond_the_block();
    }

    /// Hands each line that ends among its first k_line_search bytes, from
    /// the next one on, to `each`, which may not read the listing; stops at
    /// the first line that does not, which next_line then hands over. This
    /// is the way almost every line takes: its LF comes from the same loads
    /// of the line's first bytes as its conversion, and the state stays in
    /// registers while it goes on.
    template <class Each>
    void lines_in_the_block(Each&& each) {
        const char* line = line_;
        const char* end = end_;
        for (;;) {
            // The bytes past what the last read brought hold no LF.
            std::size_t size = first_equal<Scan>(line, k_line_feed, 64);
            if (size < 64) {
                each(Piece(line, size));
                line += size + 1;
                continue;
            }
            // A longer line has its own way, so that the short ones' way
            // stays as short as they need.
            size = 64 + first_equal<Scan>(line + 64, k_line_feed, k_line_search - 64);
            if (size == k_line_search) break;
            each(Piece(line, size));
            line += size + 1;
        }
        line_ = line;
        // The next LF lies past the bytes just searched, or past the block.
        line_feeds_ = LineFeeds<Scan>(line + k_line_search, end);
    }

private:
    /// The bytes from a line's start in which lines_in_the_block looks for
    /// its LF: lines of up to 127 bytes, about all a listing holds, and the
    /// first 128 of a longer one, which LineFeeds then need not search.
    static constexpr std::size_t k_line_search = 128;

    /// A line whose LF, if any, is not in the block; a terminal's line; or
    /// the end of input.
    std::optional<Piece> line_beyond_the_block() {
        if (listing_.input_ended()) return std::nullopt;
        if (listing_.typed())
            return read_terminal_line<Scan>(console_, listing_, result_, columns_);
        return gathered_line();
    }

    std::optional<Piece> gathered_line();

    /// One read into the block, whose LFs are then searched from its start.
    Piece read_block() {
        char* storage = listing_.block().storage();
        Piece bytes = read_listing(console_, listing_, result_, storage, listing_.read_size());
        // What an earlier read left past these bytes is no part of any line:
        // lines_in_the_block looks there for LFs without masking.
        static_assert(k_padding_after >= k_line_search);
        std::memset(storage + bytes.size(), 0, k_line_search);
        line_ = bytes.data();
        end_ = bytes.data() + bytes.size();
        line_feeds_ = LineFeeds<Scan>(line_, end_);
        return bytes;
    }

    Console& console_;
    ListingConnection& listing_;
    RecordWriter& result_;
    // Until a read brings bytes (and for typed lines, which never come
    // into the block), the block is empty: bytes with no LF.
    static constexpr char k_no_line_feeds[k_line_search] = {};
    const char* line_ = k_no_line_feeds;  // where the next line in the block starts
    const char* end_ = k_no_line_feeds;   // the end of what the last read brought
    LineFeeds<Scan> line_feeds_;          // the LFs of the block from `line_` on
    // The first bytes of a line gathered across reads, in storage as long
    // as a line's window.
    char columns_[k_line_window] = {};
};

template <class Scan>
std::optional<Piece> LineReader<Scan>::gathered_line() {
    // Of a line that crosses reads only its first 80 bytes can matter, and,
    // should the data end before its LF, where a closing run of filler
    // began, as far as the first 80 columns: a line of nothing but filler
    // there is no line at all.
    std::size_t length = 0;    // bytes of the line so far
    const char* part = line_;  // the rest of the block, which holds no LF
    const char* part_end = end_;
    const char* line_feed = nullptr;
    // Bytes of the line up to its last byte that is not filler. The rest of
    // the block has been searched for LFs already; a backward search finds
    // its data's end at once, unless filler closes the block.
    auto data_end = static_cast<std::size_t>(end_of_data<Scan>(part, part_end) - part);
    for (;;) {
        auto size = static_cast<std::size_t>(part_end - part);
        if (length < k_record_columns) {
            std::copy_n(part, std::min(size, k_record_columns - length), columns_ + length);
        }
        length += size;
        if (line_feed) {
            line_ = line_feed + 1;
            return Piece(columns_, std::min(length, k_record_columns));
        }
        Piece bytes = read_block();
        if (bytes.empty()) {
            listing_.end_input();
            if (data_end == 0) return std::nullopt;
            return Piece(columns_, std::min(data_end, k_record_columns));
        }
        part = bytes.data();
        if (data_end < k_record_columns) {
            // The LF and the end of the data before it in the same pass:
            // a closing run of filler, however long, is read once.
            LineEnd found = find_line_end<Scan>(part, end_);
            line_feed = found.line_feed;
            if (found.data_end != part)
                data_end = length + static_cast<std::size_t>(found.data_end - part);
            if (line_feed) line_feeds_ = LineFeeds<Scan>(line_feed + 1, end_);
        } else {
            line_feed = line_feeds_.next();
        }
        part_end = line_feed ? line_feed : end_;
    }
}

TOLVANE_END_BUILD_CODE
