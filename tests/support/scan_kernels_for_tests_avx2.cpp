// The kernels for tests built for AVX2, as the tool's own are
// (driver/conversion_avx2.cpp).
#define TOLVANE_BUILDING_FOR_AVX2 1

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>

#include "console/console.h"
#include "files/connection.h"
#include "records/listing_read.h"
#include "records/record_writer.h"
#include "support/scan_kernels_for_tests.h"
#include "text/scan_target.h"
#include "text/scan_vectors.h"
#include "text/text_field.h"

#if defined(TOLVANE_X86_64)

#define TOLVANE_INSIDE_THE_AVX2_REGION 1
TOLVANE_BEGIN_AVX2_CODE
#include "support/scan_kernels_for_tests_generic.h"

namespace tolvane::test {

ScanKernels avx2_kernels() {
    return kernels_of<tolvane::Avx2Scan>();
}

}  // namespace tolvane::test
TOLVANE_END_TARGET_CODE

#endif
