#include "text/scan_variant.h"

namespace tolvane {

ProcessorFeatures this_processor() {
    static const ProcessorFeatures k_found = features_of_this_processor();
    return k_found;
}

Piece scan_variant_name(ScanVariant variant) {
    switch (variant) {
#define TOLVANE_NAME(name, ...) \
    case ScanVariant::name: return #name;
        TOLVANE_SCAN_VARIANTS(TOLVANE_NAME)
#undef TOLVANE_NAME
    }
    return "plain";
}

bool can_run(ScanVariant variant, [[maybe_unused]] ProcessorFeatures features) {
    // Tests, not a switch, whose cases for the variants that every processor
    // of the kind runs would all be the same.
#define TOLVANE_RUNS(name, build, vectors, runs, ...) \
    if (variant == ScanVariant::name) return runs;
    TOLVANE_SCAN_VARIANTS(TOLVANE_RUNS)
#undef TOLVANE_RUNS
    return false;
}

ScanVariant choose_scan_variant(std::optional<Piece> forced, ProcessorFeatures features) {
    for (ScanVariant variant : k_scan_variants) {
        if (forced == scan_variant_name(variant) && can_run(variant, features)) return variant;
    }
    ScanVariant widest = ScanVariant::plain;
    for (ScanVariant variant : k_scan_variants) {
        if (can_run(variant, features)) widest = variant;
    }
    return widest;
}

}  // namespace tolvane
