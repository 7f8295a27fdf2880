#pragma once

#include <initializer_list>

#include "console/console.h"
#include "console/report.h"
#include "text/text_field.h"

namespace tolvane {

/// Report failure: the one way a failing run ends. Writes the report to
/// standard error, unbuffered, then ends the run with exit status 1. No
/// operation ever hands a failure back to its caller: each calls this at the
/// point where it fails.
[[noreturn]] void report_failure(Console& console, Failure failure, Operation operation,
                                 std::initializer_list<Piece> name = {});

}  // namespace tolvane
