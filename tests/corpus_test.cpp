// Converts every listing of the corpus directory and compares the result
// file with the expected one, byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/each_scan_variant.h"
#include "support/reports.h"
#include "support/run_tool.h"

namespace tolvane::test {
namespace {

/// The stem of every listing in the corpus; a directory that cannot be
/// read throws.
std::vector<std::string> corpus_cases() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(TOLVANE_CORPUS_DIR)) {
        std::string name = entry.path().filename().string();
        const std::string suffix = ".lst";
        if (name.size() > suffix.size() && name.ends_with(suffix)) {
            names.push_back(name.substr(0, name.size() - suffix.size()));
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

/// Every variant of the scanning code the processor can run, forced.
using Corpus = EachScanVariant;

TEST_P(Corpus, EveryListingConvertsToItsExpectedResult) {
    std::vector<std::string> cases = corpus_cases();
    ASSERT_FALSE(cases.empty()) << "no listings in " << TOLVANE_CORPUS_DIR;
    const std::string corpus = TOLVANE_CORPUS_DIR;
    for (const std::string& name : cases) {
        SCOPED_TRACE(name);
        // A listing or an expected result that cannot be read fails its
        // case: read as nothing, it would pass without testing anything.
        const std::string listing = read_file(corpus + '/' + name + ".lst");
        const std::string expected = read_file(corpus + '/' + name + ".expected.fr");
        ScratchDirectory scratch;
        scratch.write(name + ".lst", listing);
        RunResult result = run_tool(
            scratch.path(),
            RunOptions{.arguments = {name + ".x"},
                       .scan_variant = std::string(tolvane::scan_variant_name(variant()))});
        EXPECT_EQ(std::string(tolvane::scan_variant_name(variant())), result.scanned)
            << "the code that ran";
        EXPECT_EQ(done(name), result.output);
        EXPECT_EQ("", result.errors);
        EXPECT_EQ(0, result.status);
        std::string actual = scratch.read(name + ".fr");
        auto differ = std::mismatch(expected.begin(), expected.end(), actual.begin(), actual.end());
        EXPECT_TRUE(expected == actual)
            << "result differs from " << name << ".expected.fr at byte "
            << (differ.first - expected.begin()) << " (" << expected.size() << " bytes expected, "
            << actual.size() << " written)";
    }
}

TOLVANE_FOR_EACH_SCAN_VARIANT(Corpus);

}  // namespace
}  // namespace tolvane::test
