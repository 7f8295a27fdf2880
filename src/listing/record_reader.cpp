#include "listing/record_reader.h"

#include <algorithm>
#include <cstring>

#include "listing/terminal_reader.h"

namespace tolvane {
namespace {

constexpr std::size_t k_columns = ListingRecord::k_length;
constexpr std::size_t k_no_run = static_cast<std::size_t>(-1);

/// Cuts a byte stream into lines, one block at a time, a span of bytes at a
/// time. A line is followed in constant memory whatever its length: beyond
/// column 80 only its end and whether it closes with filler still matter.
class LineCutter {
public:
    LineCutter(Files& files, Connection& connection) : files_(files), connection_(connection) {}

    ReadStatus read(ListingRecord& record) {
        for (;;) {
            Piece unread = connection_.block().unread();
            if (unread.empty()) {
                unread = files_.read_block(connection_);
                if (unread.empty()) return end_of_data(record);
            }
            const char* start = unread.data();
            std::size_t size = unread.size();
            const char* line_feed = static_cast<const char*>(std::memchr(start, '\n', size));
            std::size_t span = line_feed ? static_cast<std::size_t>(line_feed - start) : size;
            if (!skipping_) {
                // The text stops at the first CR; the rest up to the LF is
                // skipped. When the LF is in sight, a CR past column 80 can
                // change nothing, so the search stops there.
                std::size_t searched = span;
                if (line_feed) searched = std::min(span, k_columns - std::min(columns_, k_columns));
                const char* carriage = static_cast<const char*>(std::memchr(start, '\r', searched));
                if (carriage) span = static_cast<std::size_t>(carriage - start);
                keep(start, size, span);
                if (carriage) line_end_seen();
            }
            if (line_feed && start + span == line_feed) {
                connection_.block().consume(span + 1);
                return deliver(record, columns_);
            }
            connection_.block().consume(span);
        }
    }

private:
    // Text of the line: what falls in the first 80 columns is kept. Only
    // the last non-filler byte matters for the end filler, and it is
    // usually the span's last.
    void keep(const char* start, std::size_t available, std::size_t span) {
        if (span == 0) return;
        if (columns_ < k_columns) {
            // A copy of fixed length is a few vector moves; the bytes past
            // the span land in spare room and are never delivered.
            if (available >= k_columns) {
                std::memcpy(text_ + columns_, start, k_columns);
            } else {
                std::memcpy(text_ + columns_, start, std::min(span, k_columns - columns_));
            }
        }
        const char* last = start + span;
        const char* data = std::find_if_not(std::make_reverse_iterator(last),
                                            std::make_reverse_iterator(start), is_filler)
                               .base();
        if (data != start) {
            data_seen_ = true;
            run_start_ =
                data == last ? k_no_run : columns_ + static_cast<std::size_t>(data - start);
        } else if (run_start_ == k_no_run) {
            run_start_ = columns_;
        }
        columns_ += span;
    }

    // A CR ends the record's text: what came before it is data, filler or not.
    void line_end_seen() {
        data_seen_ = true;
        run_start_ = k_no_run;
        skipping_ = true;
    }

    // The data ends here. A run of filler that reaches this point is not
    // data; a line with nothing before such a run is no record at all.
    ReadStatus end_of_data(ListingRecord& record) {
        connection_.end_input();
        if (!data_seen_) return ReadStatus::end_of_input;
        return deliver(record, std::min(columns_, run_start_));
    }

    ReadStatus deliver(ListingRecord& record, std::size_t columns) {
        std::size_t kept = std::min(columns, k_columns);
        std::memcpy(record.data(), text_, k_columns);
        std::fill(record.data() + kept, record.data() + k_columns, k_blank);
        return ReadStatus::record;
    }

    Files& files_;
    Connection& connection_;
    char text_[2 * k_columns];          // the first 80 columns, and room for whole-width copies
    std::size_t columns_ = 0;           // bytes of text so far, also beyond column 80
    std::size_t run_start_ = k_no_run;  // column where the text's closing run of filler began
    bool data_seen_ = false;            // a byte before that run, or a CR, is data
    bool skipping_ = false;             // past the CR: nothing more belongs to the text
};

}  // namespace

ReadStatus read_listing_record(Files& files, ListingRecord& record) {
    Connection& connection = files.connection(k_listing_unit);
    if (connection.state() == ConnectionState::input_ended) return ReadStatus::end_of_input;
    switch (connection.target()) {
        case Target::disk:
        case Target::null_device: return LineCutter(files, connection).read(record);
        case Target::console:
            if (connection.console_input() != ConsoleInput::stream) {
                return read_terminal_line(files, connection, record);
            }
            return LineCutter(files, connection).read(record);
        case Target::error_stream:
        case Target::printer:
        case Target::serial_port: break;
    }
    // Never reached: a listing on these devices makes the result's open fail.
    return ReadStatus::end_of_input;
}

}  // namespace tolvane
