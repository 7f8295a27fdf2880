#pragma once

// Tests that run once for each variant of the scanning code: as
// TEST_P(EachScanVariant-derived fixture, ...), with
// TOLVANE_FOR_EACH_SCAN_VARIANT(fixture). A variant this processor cannot
// run skips, naming it.

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "driver/scan_code.h"
#include "support/processor_name.h"
#include "text/scan_variant.h"

namespace tolvane {

/// A variant in a test's messages is its name.
inline void PrintTo(ScanVariant variant, std::ostream* out) {
    *out << scan_variant_name(variant);
}

}  // namespace tolvane

namespace tolvane::test {

class EachScanVariant : public testing::TestWithParam<tolvane::ScanVariant> {
protected:
    void SetUp() override {
        if (!tolvane::can_run(variant(), tolvane::this_processor())) {
            GTEST_SKIP() << "this processor (" << processor_name() << ") cannot run the "
                         << tolvane::scan_variant_name(variant()) << " variant";
        }
    }
    tolvane::ScanVariant variant() const { return GetParam(); }
    /// The code of the variant, as the tool runs it.
    const tolvane::ScanCode& code() const { return tolvane::scan_code(variant()); }
};

inline std::string scan_variant_test_name(
    const testing::TestParamInfo<tolvane::ScanVariant>& info) {
    return std::string(tolvane::scan_variant_name(info.param));
}

}  // namespace tolvane::test

#define TOLVANE_FOR_EACH_SCAN_VARIANT(fixture)                                       \
    INSTANTIATE_TEST_SUITE_P(, fixture, testing::ValuesIn(tolvane::k_scan_variants), \
                             tolvane::test::scan_variant_test_name)
