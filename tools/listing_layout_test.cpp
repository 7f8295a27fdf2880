// The layout of a made listing, and what it expects of tolvane: each
// source line as the rules leave it. The corpus test then holds tolvane to
// that expectation (tests/corpus_test.cpp).
#include "listing_layout.h"

#include <gtest/gtest.h>

#include <string>

namespace tolvane::tools {
namespace {

TEST(ListingLayout, EachLineIsExpectedAsTheRulesLeaveIt) {
    const struct {
        std::string line;
        std::string converted;
    } cases[] = {
        {"", " "},
        {"   ", " "},
        {"      PROGRAM HELLO   ", "      PROGRAM HELLO"},
        {"\tX = 1\t", "\tX = 1\t"},
        {"before\rafter", "before"},
        {std::string(71, 'a') + "bc", std::string(71, 'a') + "b"},
        {std::string(70, 'a') + "  c", std::string(70, 'a')},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.converted, line_as_converted(c.line)) << c.line;
    }
}

TEST(ListingLayout, NumbersEveryLineOnPagesAndEndsInFiller) {
    std::string source;
    for (int i = 1; i <= 10001; ++i)
        source += "line " + std::to_string(i) + (i % 2 ? "\n" : "\r\n");
    source += "last without a line end";
    MadeListing made = lay_out_listing(source, "lines");

    std::string expected;
    for (int i = 1; i <= 10001; ++i) expected += "line " + std::to_string(i) + "\r\n";
    expected += "last without a line end\r\n";
    EXPECT_EQ(expected, made.expected);

    // The numbers end in column 6 and start again after 9999.
    EXPECT_NE(std::string::npos, made.listing.find("\r\n     1  line 1\r\n"));
    EXPECT_NE(std::string::npos, made.listing.find("\r\n  9999  line 9999\r\n"));
    EXPECT_NE(std::string::npos, made.listing.find("\r\n     1  line 10000\r\n"));
    // A page of 50 lines, each with its header, then the summary.
    std::size_t form_feeds = 0;
    for (char c : made.listing) form_feeds += c == '\f';
    EXPECT_EQ(10002 / 50 + 1 + 1, form_feeds);
    EXPECT_NE(std::string::npos, made.listing.find("***** WARNING"));
    EXPECT_NE(std::string::npos, made.listing.find("\r_____"));
    EXPECT_TRUE(made.listing.ends_with(std::string("LINES\r\n\x1a\x1a\0\0\0", 12)));
}

}  // namespace
}  // namespace tolvane::tools
