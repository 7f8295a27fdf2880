/*
 * Holds listing_name to what a run really does. Disk names are compared with the first name a run
 * on a fake platform opens, so the expected value comes from the run and not from a second copy of
 * the rules. Device words and usage cases are checked against fixed answers.
 */
#include "driver/listing_name.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/fake_platform.h"
#include "support/fake_runs.h"

namespace tolvane {
namespace {

ListingName listing_for(std::vector<std::string> arguments) {
    // Entry 0 is the program name, which listing_name counts: without it the argument under test
    // would be taken for the program.
    arguments.insert(arguments.begin(), "tolvane");
    return listing_name(ArgumentList::from_entries(arguments));
}

// The web page asks this before a run, to put the chosen file where the run
// looks for its listing: it must be the name the run itself opens.
TEST(ListingName, IsTheNameTheRunOpens) {
    // "con" has no full stop, so its stem is 8 characters, "con" and five blanks, and the target
    // stays disk; "con.x" below is cut to the bare device word.
    for (const std::string argument :
         {"ab.x", "a.x", ".x", "abc", "abcdefghijkl", "abcdefghijk.for", "ab   .x", "my file.x",
          "Mixed.X", " ab", "PAYROLL_2024.x", "con", "nulls.x", "a.b.x"}) {
        FakePlatform platform;
        test::run_with(platform, {argument});
        ListingName listing = listing_for({argument});
        EXPECT_FALSE(listing.usage) << argument;
        EXPECT_EQ(Target::disk, listing.target) << argument;
        // This must be fatal, as front() on an empty list is undefined.
        ASSERT_FALSE(platform.opened_names.empty()) << argument;
        EXPECT_EQ(platform.opened_names.front(), listing.name) << argument;
    }
}

TEST(ListingName, DeviceWordsNameTheirDevice) {
    struct Case {
        std::string argument;
        Target target;
        std::string word;
    };
    const Case cases[] = {
        {"con.x", Target::console, "con"},     {"CON.X", Target::console, "CON"},
        {"user.x", Target::console, "user"},   {"err.x", Target::error_stream, "err"},
        {"prn.x", Target::printer, "prn"},     {"lpt1.x", Target::printer, "lpt1"},
        {"nul.x", Target::null_device, "nul"}, {"com1.x", Target::serial_port, "com1"},
        {"Aux.x", Target::serial_port, "Aux"}, {"line.x", Target::serial_port, "line"},
    };
    for (const Case& c : cases) {
        ListingName listing = listing_for({c.argument});
        EXPECT_FALSE(listing.usage) << c.argument;
        EXPECT_EQ(c.target, listing.target) << c.argument;
        EXPECT_EQ(c.word, listing.name) << c.argument;
    }
}

TEST(ListingName, NoArgumentOrABlankOneIsTheUsage) {
    EXPECT_TRUE(listing_for({}).usage);
    EXPECT_TRUE(listing_for({""}).usage);
    EXPECT_TRUE(listing_for({"   "}).usage);
    // A leading blank alone does not make the argument blank.
    EXPECT_FALSE(listing_for({" ab"}).usage);
}

}  // namespace
}  // namespace tolvane
