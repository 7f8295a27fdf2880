/*
 * Holds choose_scan_variant to a table of forced names, processor features and expected variants,
 * one table per kind of processor, picked by the preprocessor. The features are written by hand
 * rather than detected, so an x86-64 machine checks the choices both with and without AVX2. No
 * scanning code runs here.
 */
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
#if defined(TOLVANE_X86_64)
    // SSE2 is part of every x86-64 processor.
    const ProcessorFeatures sse2{};
    const ProcessorFeatures avx2{.avx2 = true};
    // A forced name counts only if it matches exactly and can run: "avx2" with the `sse2` features
    // matches but fails can_run, so the widest runnable variant, sse2, is chosen; "sse2 " with its
    // trailing space matches nothing and gives avx2.
    const Case cases[] = {
        {std::nullopt, sse2, ScanVariant::sse2},
        {std::nullopt, avx2, ScanVariant::avx2},
        {"plain", sse2, ScanVariant::plain},
        {"plain", avx2, ScanVariant::plain},
        {"sse2", sse2, ScanVariant::sse2},
        {"sse2", avx2, ScanVariant::sse2},
        {"avx2", sse2, ScanVariant::sse2},
        {"avx2", avx2, ScanVariant::avx2},
        // Anything else is the usual choice.
        {"", avx2, ScanVariant::avx2},
        {"AVX2", sse2, ScanVariant::sse2},
        {"neon", avx2, ScanVariant::avx2},
        {"sse2 ", avx2, ScanVariant::avx2},
    };
#elif defined(TOLVANE_AARCH64)
    const ProcessorFeatures neon{};
    const Case cases[] = {
        {std::nullopt, neon, ScanVariant::neon},
        {"plain", neon, ScanVariant::plain},
        {"neon", neon, ScanVariant::neon},
        // Anything else is the usual choice, the variants of other
        // processors among it.
        {"", neon, ScanVariant::neon},
        {"NEON", neon, ScanVariant::neon},
        {"neon ", neon, ScanVariant::neon},
        {"sse2", neon, ScanVariant::neon},
        {"avx2", neon, ScanVariant::neon},
    };
#else
    const ProcessorFeatures none{};
    const Case cases[] = {
        {std::nullopt, none, ScanVariant::plain},
        {"plain", none, ScanVariant::plain},
        {"avx2", none, ScanVariant::plain},
        {"neon", none, ScanVariant::plain},
    };
#endif
    // Compares names rather than enumerators so that a failure prints readable text; the pointer
    // difference gives the row's index from 0.
    for (const Case& c : cases) {
        EXPECT_EQ(scan_variant_name(c.chosen),
                  scan_variant_name(choose_scan_variant(c.forced, c.features)))
            << (c.forced ? *c.forced : "(unset)") << ", case " << (&c - cases);
    }
}

}  // namespace
}  // namespace tolvane
