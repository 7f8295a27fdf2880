#include "console/messages.h"

#include <cstring>

#include "console/failure_report.h"
#include "console/memory.h"

namespace tolvane {

void announce(Console& console, Piece stem) {
    console.end_pending_line();
    // Each piece goes to the system as it is formed, so a full or closed
    // standard output is seen here, under the announcement's own number.
    for (Piece piece : {Piece("Result will be stored in "), stem, Piece(".fr")}) {
        write_checked(console, console.statement(), piece, "CON");
    }
    console.set_line_pending(true);
}

void stop_with_message(Console& console, Piece message) {
    console.end_pending_line();
    // The message and its line end go out in one write from a buffer of
    // their own, one byte longer for a terminator.
    Allocation buffer(console, message.size() + 3, Operation::unnamed);
    std::memcpy(buffer.data(), message.data(), message.size());
    std::memcpy(buffer.data() + message.size(), "\r\n", 3);
    console.write_unchecked(Piece(buffer.data(), message.size() + 2));
    console.end_run(0);
}

void write_checked(Console& console, std::int16_t statement, Piece bytes, Piece name) {
    Platform& platform = console.platform();
    TransferResult result = platform.write(platform.standard_output(), bytes.data(), bytes.size());
    if (result.error != SystemError::none) {
        report_failure(console, statement, write_failure(result.error), Operation::write, name);
    }
}

}  // namespace tolvane
