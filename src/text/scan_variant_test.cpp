#include "text/scan_variant.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

namespace tolvane {
namespace {

TEST(ScanVariant, TheForcedVariantWhereTheProcessorHasIt) {
    const ProcessorFeatures none{};
    const ProcessorFeatures sse2{.sse2 = true};
    const ProcessorFeatures avx2{.sse2 = true, .avx2 = true};
    struct Case {
        std::optional<std::string_view> forced;
        ProcessorFeatures features;
        ScanVariant chosen;
    };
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
    for (const Case& c : cases) {
        EXPECT_EQ(c.chosen, choose_scan_variant(c.forced, c.features))
            << (c.forced ? *c.forced : "(unset)") << ", sse2 " << c.features.sse2 << ", avx2 "
            << c.features.avx2;
    }
}

}  // namespace
}  // namespace tolvane
