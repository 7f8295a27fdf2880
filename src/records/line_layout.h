#pragma once

// How much of a listing line the conversion takes, and the storage it needs
// for it.

#include <cstddef>

#include "files/result_blocks.h"
#include "text/bytes.h"
#include "text/scan_padding.h"

namespace tolvane {

/// The columns of a line that count: a listing record is its first 80.
inline constexpr std::size_t k_record_columns = 80;
/// A line's source text starts in column 9.
inline constexpr std::size_t k_source_start = 8;
/// The readable bytes that a line's storage holds from its start: the
/// conversion loads its 80 columns in whole 32-byte chunks, and the copy of
/// its record takes k_record_copy bytes from column 9.
inline constexpr std::size_t k_line_window = k_source_start + k_record_copy;
static_assert(k_line_window >= 96 && k_line_window <= k_padding_after);

/// The one blank that a numbered line without text gives, in storage as
/// long as a line's window.
inline constexpr char k_one_blank[k_line_window] = {k_blank};

/// The most a terminal keeps of one typed line: Linux holds 4096 bytes, the
/// line end included, and drops whatever is typed beyond them.
inline constexpr std::size_t k_terminal_line = 4096;
/// What one delivery of a typed line holds, its line end included: the
/// record comes from it, and the rest of the line is dropped.
inline constexpr std::size_t k_terminal_delivery = 132;

}  // namespace tolvane
