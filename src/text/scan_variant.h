#pragma once

#include <optional>
#include <vector>

#include "text/piece.h"

namespace tolvane {

/// The builds of the scanning code, from the plainest to the widest. They
/// differ in the instructions that compute a result, never in the result.
enum class ScanVariant { plain, sse2, avx2 };

/// What a processor offers the scanning code.
struct ProcessorFeatures {
    bool sse2 = false;
    bool avx2 = false;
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
inline constexpr ScanVariant k_scan_variants[] = {ScanVariant::plain, ScanVariant::sse2,
                                                  ScanVariant::avx2};

}  // namespace tolvane
