#include "records/record_writer.h"

#include "console/failure_report.h"
#include "console/messages.h"

namespace tolvane {
namespace {

std::size_t send_unit(ResultWrites writes) {
    return writes == ResultWrites::gathered ? k_gather_size : k_disk_block;
}

}  // namespace

std::size_t RecordWriter::block_size(ResultWrites writes) {
    // The unit that goes out, and room for the copy of one more record.
    return send_unit(writes) + k_record_copy;
}

RecordWriter::RecordWriter(Console& console, ResultConnection& result, std::int16_t statement)
    : console_(console),
      result_(result),
      block_(result.block()),
      statement_(statement),
      send_unit_(send_unit(result.writes())),
      // The first record passes the mark at once.
      mark_(block_.start()) {}

void RecordWriter::past_the_mark() {
    if (!result_.in_writing_state()) {
        // Prepare to write: an existing file is cut at its position, just
        // before its first record goes out.
        if (result_.owns_file()) {
            SystemError error = console_.platform().cut_at_position(result_.handle());
            if (error != SystemError::none) {
                // The record never reaches the file, nor does anything after it.
                block_.clear();
                report_failure(console_, statement_, write_failure(error), Operation::write,
                               result_.name());
            }
        }
        result_.start_writing();
    }
    if (result_.target() == Target::console) {
        Piece record = block_.waiting();
        block_.clear();
        write_console_line(record.substr(0, record.size() - 2));
        return;
    }
    mark_ = block_.start() + send_unit_;
    // A record is shorter than a unit, so it completes one unit at most.
    if (block_.end() > mark_) send(send_unit_);
}

void RecordWriter::send_followed_blocks() {
    std::size_t waiting = block_.waiting().size();
    if (waiting > k_disk_block) send((waiting - 1) / k_disk_block * k_disk_block);
}

void RecordWriter::send(std::size_t count) {
    SystemError error = result_.hand_over(console_.platform(), count);
    if (error != SystemError::none) {
        report_failure(console_, statement_, write_failure(error), Operation::write,
                       result_.name());
    }
}

void RecordWriter::write_console_line(Piece text) {
    // The first character says how the line starts: on the next line, after
    // an empty one, on a new page, or over the line before. It is not shown.
    bool pending = console_.line_pending();
    Piece control;
    switch (text.empty() ? k_blank : text.front()) {
        case '0': control = pending ? Piece("\r\n\r\n") : Piece("\r\n"); break;
        case '1': control = Piece("\r\n\f\b \r"); break;
        case '+': control = Piece("\r"); break;
        default: control = pending ? Piece("\r\n") : Piece(); break;
    }
    write_checked(console_, statement_, control, result_.name());
    write_checked(console_, statement_, text.substr(text.empty() ? 0 : 1), result_.name());
    console_.set_line_pending(true);
}

}  // namespace tolvane
