#include "listing/record_reader.h"

#include <algorithm>
#include <cstring>

namespace tolvane {
namespace {

constexpr std::size_t k_columns = ListingRecord::k_length;
constexpr std::size_t k_no_run = static_cast<std::size_t>(-1);
constexpr std::int16_t k_end_of_input = -1;

bool is_filler(char c) { return c == '\x1a' || c == '\0'; }

/// One read of the connection into its block; a refused read reports.
Piece read_block(Files& files, Connection& connection) {
    TransferResult got =
        files.platform().read(connection.handle, connection.block, connection.block_size);
    if (got.error != SystemError::none) {
        report_failure(files.console(), Failure::read_failed, Operation::read, {connection.name()});
    }
    return Piece(connection.block, got.count);
}

/// Cuts a byte stream into lines, one block at a time. A line is followed
/// in constant memory whatever its length: beyond column 80 only its end
/// and whether it closes with filler still matter.
class LineCutter {
public:
    LineCutter(Files& files, Connection& connection) : files_(files), connection_(connection) {}

    std::int16_t read(ListingRecord& record) {
        for (;;) {
            if (connection_.block_position == connection_.block_count && !refill()) {
                return end_of_data(record);
            }
            if (skipping_) {
                if (skip_to_line_end()) return deliver(record, columns_);
            } else if (columns_ < k_columns) {
                if (copy_column()) return deliver(record, columns_);
            } else if (pass_long_line()) {
                return deliver(record, columns_);
            }
        }
    }

private:
    const char* next() const { return connection_.block + connection_.block_position; }
    std::size_t left() const { return connection_.block_count - connection_.block_position; }

    bool refill() {
        Piece got = read_block(files_, connection_);
        connection_.block_position = 0;
        connection_.block_count = got.size();
        return !got.empty();
    }

    // Columns 1 to 80: each byte is kept. Returns true at the line's LF.
    bool copy_column() {
        char c = *next();
        ++connection_.block_position;
        if (c == '\n') return true;
        if (c == '\r') {
            line_end_seen();
            return false;
        }
        text_[columns_] = c;
        note(c, columns_);
        ++columns_;
        return false;
    }

    // Beyond column 80: find the line's end, remembering only whether the
    // line so far ends in a run of filler.
    bool pass_long_line() {
        const char* start = next();
        std::size_t size = left();
        const char* line_feed = static_cast<const char*>(std::memchr(start, '\n', size));
        std::size_t span = line_feed ? static_cast<std::size_t>(line_feed - start) : size;
        const char* carriage = static_cast<const char*>(std::memchr(start, '\r', span));
        if (carriage) span = static_cast<std::size_t>(carriage - start);
        note_span(start, span);
        connection_.block_position += span;
        if (carriage) {
            ++connection_.block_position;
            line_end_seen();
            return false;
        }
        if (line_feed) {
            ++connection_.block_position;
            return true;
        }
        return false;
    }

    // After a CR: nothing up to the LF belongs to the record.
    bool skip_to_line_end() {
        const char* line_feed = static_cast<const char*>(std::memchr(next(), '\n', left()));
        if (!line_feed) {
            connection_.block_position = connection_.block_count;
            return false;
        }
        connection_.block_position += static_cast<std::size_t>(line_feed - next()) + 1;
        return true;
    }

    void note(char c, std::size_t column) {
        if (!is_filler(c)) {
            data_seen_ = true;
            run_start_ = k_no_run;
        } else if (run_start_ == k_no_run) {
            run_start_ = column;
        }
    }

    void note_span(const char* start, std::size_t span) {
        if (span == 0) return;
        const char* last = start + span;
        const char* data = std::find_if_not(std::make_reverse_iterator(last),
                                            std::make_reverse_iterator(start), is_filler)
                               .base();
        if (data != start) {
            data_seen_ = true;
            run_start_ = data == last ? k_no_run : k_columns;
        } else if (run_start_ == k_no_run) {
            run_start_ = k_columns;
        }
    }

    // A CR ends the record's text: what came before it is data, filler or not.
    void line_end_seen() {
        data_seen_ = true;
        run_start_ = k_no_run;
        skipping_ = true;
    }

    // The data ends here. A run of filler that reaches this point is not
    // data; a line with nothing before such a run is no record at all.
    std::int16_t end_of_data(ListingRecord& record) {
        connection_.input_ended = true;
        if (!data_seen_) return k_end_of_input;
        return deliver(record, std::min(columns_, run_start_));
    }

    std::int16_t deliver(ListingRecord& record, std::size_t columns) {
        assign(record, Piece(text_, columns));
        return 0;
    }

    Files& files_;
    Connection& connection_;
    char text_[k_columns];
    std::size_t columns_ = 0;
    std::size_t run_start_ = k_no_run;  // column where the line's closing run of filler began
    bool data_seen_ = false;            // a byte before that run, or a CR, is data
    bool skipping_ = false;
};

bool only_filler(Piece bytes) { return std::all_of(bytes.begin(), bytes.end(), is_filler); }

/// A line typed at the terminal: one delivery of at most a block, the rest
/// of a longer line dropped. Ctrl-Z before Enter, a delivery of nothing but
/// Ctrl-Z and NUL bytes, or an empty one (Ctrl-D) ends the input.
std::int16_t read_terminal_line(Files& files, Connection& connection, ListingRecord& record) {
    Console& console = files.console();
    // The prompt for a line starts on a line of its own.
    if (connection.terminal_console) console.end_pending_line();
    Piece line = read_block(files, connection);
    Piece text = line.substr(0, line.find_first_of("\r\n"));
    Piece ended = line;
    if (!ended.empty() && ended.back() == '\n') ended.remove_suffix(1);
    if (!ended.empty() && ended.back() == '\r') ended.remove_suffix(1);
    if (line.empty() || only_filler(line) || (!ended.empty() && ended.back() == '\x1a')) {
        connection.input_ended = true;
        return k_end_of_input;
    }
    assign(record, text.substr(0, k_columns));
    // The rest of a line longer than the block belongs to no record.
    while (line.back() != '\n') {
        line = read_block(files, connection);
        if (line.empty()) break;
    }
    // Enter has ended the line on the screen.
    if (connection.terminal_console) console.set_line_pending(false);
    return 0;
}

}  // namespace

std::int16_t read_listing_record(Files& files, ListingRecord& record) {
    Connection& connection = files.connection(k_listing_unit);
    if (connection.input_ended) return k_end_of_input;
    switch (connection.target) {
        case Target::disk:
        case Target::null_device:
            return LineCutter(files, connection).read(record);
        case Target::console:
            if (connection.terminal_input) return read_terminal_line(files, connection, record);
            return LineCutter(files, connection).read(record);
        case Target::error_stream:
        case Target::printer:
        case Target::serial_port:
            break;
    }
    // Never reached: a listing on these devices makes the result's open fail.
    return k_end_of_input;
}

}  // namespace tolvane
