#include "console/failure_report.h"

namespace tolvane {

void report_failure(Console& console, Failure failure, Operation operation,
                    std::initializer_list<Piece> name) {
    write_report(console.platform(), console.statement(), failure, operation, name);
    console.end_run(1);
}

}  // namespace tolvane
