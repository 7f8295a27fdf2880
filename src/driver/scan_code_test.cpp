#include "driver/scan_code.h"

#include <gtest/gtest.h>

#include "text/scan_variant.h"

namespace tolvane {
namespace {

TEST(ScanCode, EachVariantLeadsToTheCodeBuiltOverItsOwnVectors) {
    // Only the table is read, so the variants this processor cannot run
    // are checked too.
    for (ScanVariant variant : k_scan_variants) {
        EXPECT_EQ(scan_variant_name(variant), scan_variant_name(scan_code(variant).variant));
    }
}

}  // namespace
}  // namespace tolvane
