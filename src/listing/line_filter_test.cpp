/*
 * Runs single records through `filter_record`, checking which columns select a line, how long the
 * resulting text is, and what happens to the source field in either outcome.
 */
#include "listing/line_filter.h"

#include <gtest/gtest.h>

#include <string>

namespace tolvane {
namespace {

struct Case {
    std::string line;  // the listing record before padding to 80 columns
    bool selected;
    std::string expected;  // the result record when selected
};

TEST(LineFilter, SelectsOnColumnsOneTwoSixSevenAndEight) {
    const std::string full_text(72, 'z');
    // Short lines rely on padding: six characters ending in a digit still select, and give one
    // blank. In "  123   text" column 6 is blank, so the line is refused. The case with a NUL
    // passes its length, 11, because a plain literal would end there.
    const Case cases[] = {
        {"    12  CALL X(1)     ", true, "CALL X(1)"},
        {"     1  ", true, " "},
        {"     1", true, " "},
        {"     *  text", true, "text"},
        {"  ABCD  text", true, "text"},
        {"  123   text", false, ""},
        {"    12 xtext", false, ""},
        {"    12x text", false, ""},
        {"x   12  text", false, ""},
        {" x  12  text", false, ""},
        {"\t    1  text", false, ""},
        {"     1  text\t", true, "text\t"},
        {"     1      indented", true, "    indented"},
        {"     1  " + full_text, true, full_text},
        {"     1  " + std::string(71, ' ') + "q", true, std::string(71, ' ') + "q"},
        {"", false, ""},
        {std::string("     1  a\0b", 11), true, std::string("a\0b", 3)},
    };
    for (const Case& c : cases) {
        ListingRecord record;
        assign(record, c.line);
        SourceField source;
        std::int32_t length = filter_record(record, source);
        EXPECT_EQ(c.selected, length > 0) << "[" << c.line << "]";
        // A wrong selection has already failed above; the text is compared only where there is a
        // length to take.
        if (c.selected && length > 0) {
            EXPECT_EQ(c.expected, substring(source, 1, length)) << "[" << c.line << "]";
            EXPECT_EQ(std::string(8, ' '), source.view().substr(72)) << "[" << c.line << "]";
        }
    }
}

TEST(LineFilter, LeavesTheSourceFieldAloneWhenNotSelected) {
    ListingRecord record;
    // The 1 in column 1 refuses this record, so the earlier text must survive.
    assign(record, "1Page header");
    SourceField source;
    assign(source, "previous");
    EXPECT_EQ(0, filter_record(record, source));
    EXPECT_EQ("previous", source.view().substr(0, 8));
}

}  // namespace
}  // namespace tolvane
