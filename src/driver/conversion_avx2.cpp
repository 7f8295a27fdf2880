// The conversion loop built for AVX2. What the loop uses besides the
// generic scanning code is included first, so that it keeps the
// instructions of every x86-64 processor (text/scan_target.h).
#define TOLVANE_BUILDING_FOR_AVX2 1

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>

#include "console/console.h"
#include "driver/conversion.h"
#include "driver/statement.h"
#include "files/connection.h"
#include "records/listing_read.h"
#include "records/record_writer.h"
#include "text/scan_target.h"
#include "text/scan_vectors.h"
#include "text/text_field.h"

#if defined(TOLVANE_X86_64)

#define TOLVANE_INSIDE_THE_AVX2_REGION 1
TOLVANE_BEGIN_AVX2_CODE
#include "driver/conversion_loop.h"

namespace tolvane {

void convert_listing_avx2(Console& console, ListingConnection& listing, RecordWriter& result) {
    convert_listing<Avx2Scan>(console, listing, result);
}

}  // namespace tolvane
TOLVANE_END_TARGET_CODE

#endif
