#pragma once

#include "listing/files.h"
#include "listing/line_filter.h"
#include "listing/read_status.h"

namespace tolvane {

/// Read listing record from the console when standard input is a terminal:
/// one typed line as the terminal hands it over, its first 132 bytes as the
/// delivery that fills the record. Ctrl-Z as the line's last character
/// before its line end, a line of nothing but Ctrl-Z and NUL bytes, or an
/// empty read (Ctrl-D at the start of a line) ends the input. With the
/// screen a terminal too, a pending console line is ended first.
ReadStatus read_terminal_line(Files& files, Connection& connection, ListingRecord& record);

}  // namespace tolvane
