// The scanning code of the variants built for AVX2, on the processors that
// have such a build.
#define TOLVANE_BUILDING_AVX2 1

#include "text/scan_variants.h"

#if defined(TOLVANE_HAS_AVX2_BUILD)
#include "driver/scan_code_of.h"
#endif
