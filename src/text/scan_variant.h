#pragma once

#include <optional>
#include <vector>

#include "text/piece.h"
#include "text/scan_processor.h"

namespace tolvane {

/// The builds of the scanning code for this processor, from the plainest
/// to the widest. They differ in the instructions that compute a result,
/// never in the result.
enum class ScanVariant {
    plain,
#if defined(TOLVANE_X86_64)
    sse2,
    avx2,
#elif defined(TOLVANE_AARCH64)
    neon,
#endif
};

/// What a processor offers the scanning code.
struct ProcessorFeatures {
#if defined(TOLVANE_X86_64)
    bool sse2 = false;
    bool avx2 = false;
#elif defined(TOLVANE_AARCH64)
    bool neon = false;
#endif
};

/// The features of the processor this runs on, found once.
ProcessorFeatures this_processor();

/// The name of `variant`, as TOLVANE_SCAN spells it.
Piece scan_variant_name(ScanVariant variant);

/// Whether a processor with `features` can run `variant`.
bool can_run(ScanVariant variant, ProcessorFeatures features);

/// The variant a run uses: the one `forced` (TOLVANE_SCAN) names, when the
/// processor can run it; otherwise, and for any other value, the widest it
/// can run.
ScanVariant choose_scan_variant(std::optional<Piece> forced, ProcessorFeatures features);

/// Every variant, plainest first.
inline constexpr ScanVariant k_scan_variants[] = {
    ScanVariant::plain,
#if defined(TOLVANE_X86_64)
    ScanVariant::sse2,
    ScanVariant::avx2,
#elif defined(TOLVANE_AARCH64)
    ScanVariant::neon,
#endif
};

}  // namespace tolvane
