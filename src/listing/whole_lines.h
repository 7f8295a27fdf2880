#pragma once

#include "listing/files.h"

namespace tolvane {

/// Converts the listing lines that lie whole in the input block, LF and
/// all, straight into the result: each selected line's text, trimmed, with
/// CR LF, exactly as reading, filtering and writing it field by field would.
/// Stops at the first line whose end is not in the block, and does nothing
/// for a typed console listing or a console result, which keep their own
/// ways of delivering.
void convert_whole_lines(Files& files);

}  // namespace tolvane
