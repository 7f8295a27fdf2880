#pragma once

#include <cstdint>

#include "listing/files.h"
#include "listing/line_filter.h"

namespace tolvane {

/// Read listing record from the console when standard input is a terminal:
/// a typed line, as one or more deliveries (a delivery that fills the block
/// without the line's LF is followed by the rest of the line, when the
/// terminal has it ready). Ctrl-Z as the
/// line's last character before its line end, a line of nothing but Ctrl-Z
/// and NUL bytes, or an empty delivery (Ctrl-D at the start of a line) ends
/// the input. With the screen a terminal too, a pending console line is
/// ended first.
std::int16_t read_terminal_line(Files& files, Connection& connection, ListingRecord& record);

}  // namespace tolvane
