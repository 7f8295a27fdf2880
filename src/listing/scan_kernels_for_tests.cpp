/*
 * Maps a scan variant to its set of kernels, so that a test can name the variant it runs. Without
 * TOLVANE_X86_64 the vector variants fall through to the plain kernels.
 */
#include "listing/scan_kernels_for_tests.h"

#include "listing/scan_kernels_for_tests_generic.h"
#include "text/scan_vectors.h"

namespace tolvane_test {

#if defined(TOLVANE_X86_64)
ScanKernels avx2_kernels();  // built for AVX2 in a file of its own
#endif

ScanKernels scan_kernels(tolvane::ScanVariant variant) {
    switch (variant) {
#if defined(TOLVANE_X86_64)
        case tolvane::ScanVariant::avx2: return avx2_kernels();
        case tolvane::ScanVariant::sse2: return kernels_of<tolvane::Sse2Scan>();
#else
        case tolvane::ScanVariant::avx2:
        case tolvane::ScanVariant::sse2:
#endif
        case tolvane::ScanVariant::plain: return kernels_of<tolvane::PlainScan>();
    }
    // A value outside the cases also gets the plain kernels.
    return kernels_of<tolvane::PlainScan>();
}

}  // namespace tolvane_test
