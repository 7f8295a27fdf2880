#include "records/record_writer.h"

#include "console/failure_report.h"
#include "console/messages.h"

namespace tolvane {

RecordWriter::RecordWriter(Console& console, ResultConnection& result, std::int16_t statement)
    : console_(console),
      result_(result),
      block_(result.block()),
      statement_(statement),
      // The first record takes the way beyond the copy at once.
      fast_until_(block_.start()) {}

void RecordWriter::write_at_a_boundary(std::size_t size) {
    if (!result_.in_writing_state()) {
        // An existing file is cut at its position just before its first
        // record goes out. Nothing waits yet, so a refused cut loses no
        // record but this one.
        if (result_.owns_file()) {
            SystemError error = console_.platform().cut_at_position(result_.handle());
            if (error != SystemError::none) {
                report_failure(console_, statement_, write_failure(error), Operation::write,
                               result_.name());
            }
        }
        result_.start_writing();
    }
    const ResultBlocks& rule = block_.rule();
    if (rule.writes() == ResultWrites::line_by_line) {
        write_console_line(Piece(block_.end(), size));
        return;
    }
    end_line(block_.end() + size);
    // A unit goes out as soon as a further byte follows it; a record is
    // shorter than a unit, so it completes one unit at most.
    fast_until_ = block_.start() + rule.unit();
    if (block_.end() > fast_until_) send(rule.unit());
}

void RecordWriter::send_blocks_due() {
    send(ResultBlocks::due(block_.waiting().size()));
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
