#include "console/failure_report.h"

namespace tolvane {

void report_failure(Console& console, Failure failure, Operation operation, Piece name) {
    report_failure(console, console.statement(), failure, operation, name);
}

void report_failure(Console& console, std::int16_t statement, Failure failure, Operation operation,
                    Piece name) {
    write_report(console.platform(), statement, failure, operation, name);
    // A further report at the closing carries the same number.
    console.end_run(1, statement);
}

}  // namespace tolvane
