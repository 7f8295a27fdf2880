#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "driver/scan_code.h"
#include "records/line_layout.h"
#include "support/each_scan_variant.h"
#include "support/plain_reading.h"

namespace tolvane {
namespace {

using LineConversion = tolvane::test::EachScanVariant;

/// `line` converted by the variant under test, from padded storage whose
/// bytes past the line are `after`: what lies there never counts.
std::optional<std::string> converted(const tolvane::ScanCode& code, const std::string& line,
                                     char after) {
    std::string storage = line + std::string(k_line_window + 8, after);
    std::optional<Piece> text = code.convert_line(Piece(storage.data(), line.size()));
    if (!text) return std::nullopt;
    return std::string(*text);
}

struct Case {
    std::string line;                   // a listing line as the file holds it, without its LF
    std::optional<std::string> result;  // the result record, or nothing
};

TEST_P(LineConversion, SelectsOnColumnsOneTwoSixSevenAndEight) {
    const std::string full_text(72, 'z');
    const Case cases[] = {
        {"    12  CALL X(1)     ", "CALL X(1)"},
        {"     1  ", " "},
        {"     1", " "},
        {"     1 ", " "},
        {"     1X", std::nullopt},
        {"  123", std::nullopt},
        {"     *  text", "text"},
        {"  ABCD  text", "text"},
        {"  123   text", std::nullopt},
        {"    12 xtext", std::nullopt},
        {"    12x text", std::nullopt},
        {"x   12  text", std::nullopt},
        {" x  12  text", std::nullopt},
        {"\t    1  text", std::nullopt},
        {"     1  text\t", "text\t"},
        {"     1      indented", "    indented"},
        {"     1  " + full_text, full_text},
        {"     1  " + std::string(71, ' ') + "q", std::string(71, ' ') + "q"},
        {"", std::nullopt},
        {std::string("     1  a\0b", 11), std::string("a\0b", 3)},
    };
    for (const Case& c : cases) {
        for (char after : {' ', 'x', '\r'}) {
            EXPECT_EQ(c.result, converted(code(), c.line, after)) << "[" << c.line << "]";
        }
    }
}

TEST_P(LineConversion, TheTextEndsAtTheFirstCarriageReturnAndColumnEighty) {
    const std::string y72(72, 'Y');
    const Case cases[] = {
        {"     1  A\r     2  B\r", "A"},
        {"     1  A\r", "A"},
        {"     1\r  hidden", " "},           // column 8 and on lie past the text
        {"  \r   1  hidden", std::nullopt},  // the text is two blanks
        {"\r     1  hidden", std::nullopt},
        {"     1  " + y72 + "past column 80", y72},
        {"     1  " + y72 + "\r", y72},
        {"     1  " + y72.substr(1) + "\rZZ", y72.substr(1)},   // a CR in column 80
        {"     1  " + y72.substr(2) + "\rZZ", y72.substr(2)},   // in column 79
        {"     1  " + y72.substr(2) + " \rZZ", y72.substr(2)},  // a blank, then a CR
        {"     1  " + std::string(72, ' ') + "\rZZ", " "},      // a CR in column 81
        {"     1  " + std::string(71, ' ') + "\r" + y72, " "},  // in column 80
        {"     1  " + std::string(70, ' ') + "x\r", std::string(70, ' ') + "x"},
    };
    for (const Case& c : cases) {
        for (char after : {' ', 'x', '\r'}) {
            EXPECT_EQ(c.result, converted(code(), c.line, after)) << "[" << c.line << "]";
        }
    }
}

// Every length around the chunks' edges, with the CR and the last mark at
// every column, against the rule spelled out byte by byte.
TEST_P(LineConversion, EveryColumnOfEveryChunkCounts) {
    for (std::size_t size = 0; size <= 100; ++size) {
        for (std::size_t at = 0; at <= size; ++at) {
            std::string line = "     1  " + std::string(size, ' ');
            line.resize(size);
            for (char c : {'\r', 'm', '\t'}) {
                std::string probe = line;
                if (at < size) probe[at] = c;
                if (at + 3 < size) probe[at + 3] = 'n';
                for (char after : {' ', 'x', '\r'}) {
                    ASSERT_EQ(tolvane::test::plain_record(probe), converted(code(), probe, after))
                        << "size " << size << ", byte " << at;
                }
            }
        }
    }
}

TOLVANE_FOR_EACH_SCAN_VARIANT(LineConversion);

}  // namespace
}  // namespace tolvane
