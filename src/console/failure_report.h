#pragma once

#include <cstdint>

#include "console/console.h"
#include "console/report.h"
#include "text/text_field.h"

namespace tolvane {

/// The one way a failing run ends. Writes the report to
/// standard error, unbuffered, then ends the run with exit status 1. No
/// operation ever hands a failure back to its caller: each calls this at the
/// point where it fails.
[[noreturn]] void report_failure(Console& console, Failure failure, Operation operation,
                                 Piece name = {});

/// As report_failure, for a failure met under `statement`, the driver's
/// number for the step that fails, which the run's console has moved past:
/// a result block that goes to the system later than 1 KiB writes would
/// have sent it fails under the step that would have met the failure.
[[noreturn]] void report_failure(Console& console, std::int16_t statement, Failure failure,
                                 Operation operation, Piece name = {});

}  // namespace tolvane
