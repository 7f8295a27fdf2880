#include "text/scan_variant.h"

namespace tolvane {

ProcessorFeatures this_processor() {
#if defined(TOLVANE_X86_64)
    static const ProcessorFeatures k_found = [] {
        __builtin_cpu_init();
        // The check of AVX2 includes the system's saving of its registers.
        // Its variant uses the bit instructions that come with it.
        bool avx2 = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") &&
                    __builtin_cpu_supports("bmi2");
        return ProcessorFeatures{.sse2 = true, .avx2 = avx2};
    }();
    return k_found;
#elif defined(TOLVANE_AARCH64)
    // NEON is part of every AArch64 processor: the system's calling
    // convention itself passes values in its registers.
    return ProcessorFeatures{.neon = true};
#else
    return ProcessorFeatures{};
#endif
}

Piece scan_variant_name(ScanVariant variant) {
    switch (variant) {
        case ScanVariant::plain: return "plain";
#if defined(TOLVANE_X86_64)
        case ScanVariant::sse2: return "sse2";
        case ScanVariant::avx2: return "avx2";
#elif defined(TOLVANE_AARCH64)
        case ScanVariant::neon: return "neon";
#endif
    }
    return "plain";
}

bool can_run(ScanVariant variant, [[maybe_unused]] ProcessorFeatures features) {
    switch (variant) {
        case ScanVariant::plain: return true;
#if defined(TOLVANE_X86_64)
        case ScanVariant::sse2: return features.sse2;
        case ScanVariant::avx2: return features.avx2;
#elif defined(TOLVANE_AARCH64)
        case ScanVariant::neon: return features.neon;
#endif
    }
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
