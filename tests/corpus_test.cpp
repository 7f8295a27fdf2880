// Converts every listing of a corpus and compares the result file with the
// expected one, byte for byte: listings laid out from the repository's own
// text (tools/listing_layout.h), which every build has, and the listings of
// a corpus directory where there is one.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "listing_layout.h"
#include "support/each_scan_variant.h"
#include "support/reports.h"
#include "support/run_tool.h"

namespace tolvane::test {
namespace {

/// A listing and the result tolvane must make of it.
struct CorpusCase {
    std::string name;
    std::string listing;
    std::string expected;
};

/// Runs the tool on each case with the variant `variant` forced.
void check_cases(const std::vector<CorpusCase>& cases, tolvane::ScanVariant variant) {
    for (const CorpusCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDirectory scratch;
        scratch.write(c.name + ".lst", c.listing);
        RunResult result =
            run_tool(scratch.path(),
                     RunOptions{.arguments = {c.name + ".x"},
                                .scan_variant = std::string(tolvane::scan_variant_name(variant))});
        EXPECT_EQ(std::string(tolvane::scan_variant_name(variant)), result.scanned)
            << "the code that ran";
        EXPECT_EQ(done(c.name), result.output);
        EXPECT_EQ("", result.errors);
        EXPECT_EQ(0, result.status);
        std::string actual = scratch.read(c.name + ".fr");
        auto differ =
            std::mismatch(c.expected.begin(), c.expected.end(), actual.begin(), actual.end());
        EXPECT_TRUE(c.expected == actual)
            << "result differs from the expected one at byte "
            << (differ.first - c.expected.begin()) << " (" << c.expected.size()
            << " bytes expected, " << actual.size() << " written)";
    }
}

/// The repository's own texts, laid out as listings: the sample's source
/// lines and text of every kind, with long lines, blank lines and tabs.
std::vector<CorpusCase> made_cases() {
    const char* sources[] = {"examples/sample.expected.fr",
                             "README.md",
                             "man/tolvane.1",
                             "LICENSE",
                             "CMakeLists.txt",
                             ".ci/run",
                             "src/driver/driver.cpp"};
    std::vector<CorpusCase> cases;
    cases.reserve(std::size(sources));
    int place = 0;
    for (const char* source : sources) {
        std::string text = read_file(std::string(TOLVANE_SOURCE_DIR) + "/" + source);
        std::string name = "made" + std::to_string(++place);
        tolvane::tools::MadeListing made = tolvane::tools::lay_out_listing(text, source);
        cases.push_back(CorpusCase{name, made.listing, made.expected});
    }
    return cases;
}

/// Every variant of the scanning code the processor can run, forced.
using MadeCorpus = EachScanVariant;

TEST_P(MadeCorpus, EveryListingConvertsToItsExpectedResult) {
    check_cases(made_cases(), variant());
}

TOLVANE_FOR_EACH_SCAN_VARIANT(MadeCorpus);

#ifdef TOLVANE_CORPUS_DIR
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
    std::vector<std::string> names = corpus_cases();
    ASSERT_FALSE(names.empty()) << "no listings in " << TOLVANE_CORPUS_DIR;
    const std::string corpus = TOLVANE_CORPUS_DIR;
    std::vector<CorpusCase> cases;
    cases.reserve(names.size());
    for (const std::string& name : names) {
        // A listing or an expected result that cannot be read fails its
        // case: read as nothing, it would pass without testing anything.
        cases.push_back(CorpusCase{name, read_file(corpus + '/' + name + ".lst"),
                                   read_file(corpus + '/' + name + ".expected.fr")});
    }
    check_cases(cases, variant());
}

TOLVANE_FOR_EACH_SCAN_VARIANT(Corpus);

#endif

}  // namespace
}  // namespace tolvane::test
