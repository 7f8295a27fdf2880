#pragma once

#include <optional>
#include <span>

#include "listing/files.h"
#include "listing/line_conversion.h"

namespace tolvane {

/// Read listing record from the console when standard input is a terminal:
/// one typed line as the terminal hands it over. The line's first 132 bytes
/// are its delivery, and what the delivery holds before its LF, as far as
/// the conversion looks (80 bytes), is copied into `columns` and handed
/// back. Ctrl-Z as the line's last character before its line end, a line of
/// nothing but Ctrl-Z and NUL bytes, or an empty read (Ctrl-D at the start
/// of a line) ends the input. With the screen a terminal too, a pending
/// console line is ended first.
std::optional<Piece> read_terminal_line(Files& files, ListingConnection& listing,
                                        std::span<char, k_record_columns> columns);

}  // namespace tolvane
