#pragma once

#include <optional>

#include "text/piece.h"
#include "text/scan_variants.h"

namespace tolvane {

/// The builds of the scanning code for this processor, from the plainest
/// to the widest (scan_variants.h). They differ in the instructions that
/// compute a result, never in the result.
enum class ScanVariant {
#define TOLVANE_ENUMERATOR(name, ...) name,
    TOLVANE_SCAN_VARIANTS(TOLVANE_ENUMERATOR)
#undef TOLVANE_ENUMERATOR
};

/// Every variant, plainest first.
inline constexpr ScanVariant k_scan_variants[] = {
#define TOLVANE_ENUMERATOR(name, ...) ScanVariant::name,
    TOLVANE_SCAN_VARIANTS(TOLVANE_ENUMERATOR)
#undef TOLVANE_ENUMERATOR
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

}  // namespace tolvane
