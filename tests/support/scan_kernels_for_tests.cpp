/*
 * Picks, by a switch over the variant, the table of scanning functions instantiated for its vector
 * type; the AVX2 table comes from a function defined elsewhere.
 */
#include "support/scan_kernels_for_tests.h"

#include "support/scan_kernels_for_tests_generic.h"
#include "text/scan_vectors.h"

namespace tolvane::test {

#if defined(TOLVANE_X86_64)
ScanKernels avx2_kernels();  // built for AVX2 in a file of its own
#endif

ScanKernels scan_kernels(tolvane::ScanVariant variant) {
    switch (variant) {
        case tolvane::ScanVariant::plain: return kernels_of<tolvane::PlainScan>();
#if defined(TOLVANE_X86_64)
        case tolvane::ScanVariant::sse2: return kernels_of<tolvane::Sse2Scan>();
        case tolvane::ScanVariant::avx2: return avx2_kernels();
#elif defined(TOLVANE_AARCH64)
        case tolvane::ScanVariant::neon: return kernels_of<tolvane::NeonScan>();
#endif
    }
    // Reached by a variant that has no case in this build, which then gets the plain kernels.
    return kernels_of<tolvane::PlainScan>();
}

}  // namespace tolvane::test
