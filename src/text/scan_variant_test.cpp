#include "text/scan_variant.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

namespace tolvane {
namespace {

TEST(ScanVariant, TheForcedVariantWhereTheProcessorHasIt) {
    struct Case {
        std::optional<std::string_view> forced;
        ProcessorFeatures features;
        ScanVariant chosen;
    };
    const ProcessorFeatures none{};
#if defined(TOLVANE_X86_64)
    const ProcessorFeatures sse2{.sse2 = true};
    const ProcessorFeatures avx2{.sse2 = true, .avx2 = true};
    const Case cases[] = {
        {std::nullopt, none, ScanVariant::plain},
        {std::nullopt, sse2, ScanVariant::sse2},
        {std::nullopt, avx2, ScanVariant::avx2},
        {"plain", none, ScanVariant::plain},
        {"plain", sse2, ScanVariant::plain},
        {"plain", avx2, ScanVariant::plain},
        {"sse2", none, ScanVariant::plain},
        {"sse2", sse2, ScanVariant::sse2},
        {"sse2", avx2, ScanVariant::sse2},
        {"avx2", none, ScanVariant::plain},
        {"avx2", sse2, ScanVariant::sse2},
        {"avx2", avx2, ScanVariant::avx2},
        // Anything else is the usual choice.
        {"", avx2, ScanVariant::avx2},
        {"AVX2", sse2, ScanVariant::sse2},
        {"neon", avx2, ScanVariant::avx2},
        {"sse2 ", avx2, ScanVariant::avx2},
        {"plain", ProcessorFeatures{.avx2 = true}, ScanVariant::plain},
    };
#elif defined(TOLVANE_AARCH64)
    const ProcessorFeatures neon{.neon = true};
    const Case cases[] = {
        {std::nullopt, none, ScanVariant::plain},
        {std::nullopt, neon, ScanVariant::neon},
        {"plain", none, ScanVariant::plain},
        {"plain", neon, ScanVariant::plain},
        {"neon", none, ScanVariant::plain},
        {"neon", neon, ScanVariant::neon},
        // Anything else is the usual choice, the variants of other
        // processors among it.
        {"", neon, ScanVariant::neon},
        {"NEON", neon, ScanVariant::neon},
        {"neon ", neon, ScanVariant::neon},
        {"sse2", neon, ScanVariant::neon},
        {"avx2", none, ScanVariant::plain},
    };
#else
    const Case cases[] = {
        {std::nullopt, none, ScanVariant::plain},
        {"plain", none, ScanVariant::plain},
        {"avx2", none, ScanVariant::plain},
        {"neon", none, ScanVariant::plain},
    };
#endif
    for (const Case& c : cases) {
        EXPECT_EQ(scan_variant_name(c.chosen),
                  scan_variant_name(choose_scan_variant(c.forced, c.features)))
            << (c.forced ? *c.forced : "(unset)") << ", case " << (&c - cases);
    }
}

}  // namespace
}  // namespace tolvane
