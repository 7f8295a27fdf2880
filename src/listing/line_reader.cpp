#include "listing/line_reader.h"

#include <algorithm>
#include <cstring>

#include "listing/end_filler.h"
#include "listing/terminal_reader.h"

namespace tolvane {
namespace {

/// The end of `bytes` without a closing run of filler.
const char* end_of_data(Piece bytes) {
    auto first = std::make_reverse_iterator(bytes.data() + bytes.size());
    auto last = std::make_reverse_iterator(bytes.data());
    return std::find_if_not(first, last, is_filler).base();
}

}  // namespace

LineReader::LineReader(Files& files) : files_(files), listing_(files.listing()) {}

std::optional<Piece> LineReader::line_beyond_the_block() {
    if (listing_.input_ended()) {
        // The last line may have come after the last read.
        files_.write_waiting_blocks();
        return std::nullopt;
    }
    if (listing_.typed()) {
        return read_terminal_line(files_, listing_, columns_);
    }
    return gathered_line();
}

std::optional<Piece> LineReader::gathered_line() {
    // Of a line that crosses reads only its first 80 bytes can matter, and,
    // should the data end before its LF, where a closing run of filler
    // began: a line of nothing but filler there is no line at all.
    Block& block = listing_.block();
    std::size_t length = 0;       // bytes of the line so far
    std::size_t data_end = 0;     // bytes of it up to its last byte that is not filler
    Piece part = block.unread();  // the rest of the block, which holds no LF
    const char* line_feed = nullptr;
    for (;;) {
        if (length < k_record_columns) {
            part.copy(columns_ + length, std::min(part.size(), k_record_columns - length));
        }
        if (const char* end = end_of_data(part); end != part.data()) {
            data_end = length + static_cast<std::size_t>(end - part.data());
        }
        length += part.size();
        block.consume(part.size() + (line_feed ? 1 : 0));
        if (line_feed) return Piece(columns_, std::min(length, k_record_columns));

        Piece unread = files_.read_block();
        if (unread.empty()) {
            listing_.end_input();
            if (data_end == 0) return std::nullopt;
            return Piece(columns_, std::min(data_end, k_record_columns));
        }
        line_feeds_.start(unread);
        line_feed = line_feeds_.next();
        part = line_feed ? unread.substr(0, static_cast<std::size_t>(line_feed - unread.data()))
                         : unread;
    }
}

}  // namespace tolvane
