#pragma once

#include <cstdint>

#include "console/console.h"
#include "text/text_field.h"

namespace tolvane {

/// Writes "Result will be stored in " stem ".fr" and owes its line end.
void announce(Console& console, Piece stem);

/// Writes `message` on a line of its own and ends the run with status 0.
[[noreturn]] void stop_with_message(Console& console, Piece message);

/// Writes `bytes` to standard output; a refused write reports against
/// `name` under the write frame and `statement`.
void write_checked(Console& console, std::int16_t statement, Piece bytes, Piece name);

}  // namespace tolvane
