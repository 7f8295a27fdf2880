#pragma once

#include "driver/command_line.h"
#include "platform/platform.h"

namespace tolvane {

/// The whole run: takes argument 1, announces the result file, converts the
/// listing into it and ends the process; it never returns. Failures end the
/// run where they happen, so nothing here handles one.
[[noreturn]] void run(Platform& platform, const ArgumentList& arguments);

}  // namespace tolvane
