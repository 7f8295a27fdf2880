#pragma once

#include <cstddef>
#include <optional>

#include "listing/files.h"
#include "listing/line_conversion.h"
#include "listing/line_feeds.h"

namespace tolvane {

/// Read listing record: finds the lines of the listing one after
/// another, for `convert_line`. A line that lies whole in the input block
/// is handed over where it lies; one that crosses reads is gathered, as
/// far as the conversion looks at it, into storage of the reader's own, so
/// a line of any length costs constant memory. A run of 0x1A and 0x00
/// bytes that reaches the end of the data is filler, not data.
class LineReader {
public:
    /// Reads the listing, which is open.
    explicit LineReader(Files& files);
    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;

    /// The next line without its LF (at least its first 80 bytes, all of it
    /// when it lies in the block), valid until the next call; nothing at the
    /// end of input, and nothing again on every later call.
    std::optional<Piece> next_line() {
        // Inline, because every line takes this way: a line whose LF is in
        // the block is handed over where it lies.
        if (const char* line_feed = line_feeds_.next()) {
            Block& block = listing_.block();
            const char* start = block.unread().data();
            auto length = static_cast<std::size_t>(line_feed - start);
            block.consume(length + 1);
            return Piece(start, length);
        }
        return line_beyond_the_block();
    }

private:
    /// A line whose LF, if any, is not in the block; a terminal's line; or
    /// the end of input.
    std::optional<Piece> line_beyond_the_block();
    std::optional<Piece> gathered_line();

    Files& files_;
    ListingConnection& listing_;
    LineFeeds line_feeds_;            // the LFs of the bytes the last read brought
    char columns_[k_record_columns];  // the first bytes of a line gathered across reads
};

}  // namespace tolvane
