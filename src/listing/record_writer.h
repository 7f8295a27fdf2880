#pragma once

#include "listing/files.h"

namespace tolvane {

/// Write result record: appends `text` and CR LF to the result unit,
/// emptying an existing result file just before the first record. A full
/// output block goes to the file only when a further byte is to be added.
void write_result_record(Files& files, Piece text);

}  // namespace tolvane
