#pragma once

#include "console/console.h"
#include "files/connection.h"
#include "records/record_writer.h"
#include "text/scan_variant.h"

namespace tolvane {

/// Reads the listing to its end, converting each line and writing what it
/// gives to `result`, with the scanning code built for `variant`, which
/// the processor can run (conversion_loop.h).
void convert_listing(ScanVariant variant, Console& console, ListingConnection& listing,
                     RecordWriter& result);

}  // namespace tolvane
