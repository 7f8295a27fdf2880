/*
 * Feeds byte strings through the line reader over an in-memory platform and compares the lines
 * handed over, cut to 80 bytes, with expected lists. The tests share lines_of, which opens a
 * listing, caps the size of its reads and collects what the reader passes to a callback. Repeating
 * the same bytes under different caps moves line ends across read boundaries, so lines found in
 * the block and lines gathered over several reads must agree.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/scan_code.h"
#include "platform/fake_platform.h"
#include "records/line_layout.h"
#include "records/record_writer.h"
#include "support/each_scan_variant.h"
#include "support/fake_runs.h"

namespace tolvane {
namespace {

using Lines = std::vector<std::string>;
using LineReading = tolvane::test::EachScanVariant;

/// The lines, as far as the conversion looks at them (their first 80
/// bytes), that reading `bytes` hands over, with every read of the file
/// limited to `chunk` bytes.
Lines lines_of(const tolvane::ScanCode& code, const std::string& bytes, std::size_t chunk) {
    FakePlatform platform;
    platform.files["in.lst"].bytes = bytes;
    platform.read_limit = tolvane::test::reads_of_at_most(chunk);
    tolvane::test::Layers layers(platform);
    EXPECT_EQ(tolvane::test::k_not_ended, tolvane::test::open_files(layers, "in"));
    // No record is written here; the reader needs a writer only to send due blocks before a
    // refused read is reported.
    RecordWriter result(layers.console, layers.files.result(), 28);
    Lines lines;
    code.read_lines(
        layers.console, layers.files.listing(), result,
        [](void* context, Piece line) {
            // Copied, since a piece is valid only until the next line. The cut makes results
            // comparable: a line lying in the block arrives whole, a gathered one with at most 80
            // bytes.
            static_cast<Lines*>(context)->emplace_back(line.substr(0, k_record_columns));
        },
        &lines);
    return lines;
}

TEST_P(LineReading, FindsLinesAsTheListingFormatSays) {
    struct Case {
        std::string name;
        std::string bytes;
        Lines lines;
    };
    const std::string a80(80, 'a');
    const std::string z = "\x1a";
    // Built by count, because a "\0" literal would convert to an empty string.
    const std::string nul(1, '\0');
    // Only LF ends a line, so a CR stays in it. Filler is dropped only where it reaches the end of
    // the data: "two" with two 0x1A after it ends at byte 3, while in "one", 0x1A, 0x00, "x" the
    // final x moves the end to 6 and keeps the filler.
    const Case cases[] = {
        {"crlf and lf", "ABC\r\nDEF\nGHI\r\n", {"ABC\r", "DEF", "GHI\r"}},
        {"a cr is the conversion's business", "AB\rCD\nEF\n", {"AB\rCD", "EF"}},
        {"only cr line ends", "AB\rCD\rEF\r", {"AB\rCD\rEF\r"}},
        {"exactly 80", a80 + "\n", {a80}},
        {"100 columns", a80 + std::string(20, 'b') + "\nnext\n", {a80, "next"}},
        {"empty lines", "\r\n\nx\n", {"\r", "", "x"}},
        {"bytes kept inside a line",
         "a\tb" + nul + "c" + z + "d\n",
         {"a\tb" + nul + "c" + z + "d"}},
        {"filler alone on a line", z + "\r\nmore\n", {z + "\r", "more"}},
        {"last line without lf", "one\ntwo", {"one", "two"}},
        {"end filler after crlf", "one\r\n" + z + z + nul + nul, {"one\r"}},
        {"end filler after text", "one\r\ntwo" + z + z, {"one\r", "two"}},
        {"filler inside then data", "one" + z + nul + "x", {"one" + z + nul + "x"}},
        {"filler then cr at the end", "one" + z + "\r", {"one" + z + "\r"}},
        {"a cr before the end filler is data", "one\r" + z + z, {"one\r"}},
        {"a cr alone before the end filler", "x\n\r" + z, {"x", "\r"}},
        {"filler before lf is data", z + "\n", {z}},
        {"empty file", "", {}},
        {"filler only", z + nul + z, {}},
        {"long line of filler at the end", "a\n" + std::string(3000, '\x1a'), {"a"}},
        {"long line then end filler",
         "x" + std::string(2000, 'y') + z,
         {"x" + std::string(79, 'y')}},
        {"filler run from column 79 to the end",
         std::string(78, 'q') + std::string(500, '\0'),
         {std::string(78, 'q')}},
        {"filler past column 80 then data", a80 + z + z + "b\nc", {a80, "c"}},
        {"cr past column 80", a80 + "bb\rcc\nd", {a80, "d"}},
    };
    for (const Case& c : cases) {
        // The first cap leaves every case uncut, 1 puts each byte in its own read, 7 puts column
        // 80 inside a read, and 81 makes the LF of the "exactly 80" case the last byte of its
        // read.
        for (std::size_t chunk :
             {std::size_t{1} << 20, std::size_t{1}, std::size_t{7}, std::size_t{81}}) {
            EXPECT_EQ(c.lines, lines_of(code(), c.bytes, chunk))
                << c.name << ", reads of " << chunk;
        }
    }
}

// The second line starts at offset 1021 and its LF is at 2130, so it spans three reads of 1024. In
// the second input one LF is the last byte of a read and the next LF the first byte of another.
TEST_P(LineReading, LinesCrossBlockBoundariesUnchanged) {
    std::string line = "     1  " + std::string(1100, 'x');
    std::string bytes = std::string(1020, ' ') + "\n" + line + "\r\n" + "end";
    Lines expected = {std::string(80, ' '), line.substr(0, 80), "end"};
    EXPECT_EQ(expected, lines_of(code(), bytes, 1024));
    std::string filled = std::string(1023, 'a') + "\n" + std::string(1024, 'b') + "\n";
    EXPECT_EQ((Lines{std::string(80, 'a'), std::string(80, 'b')}), lines_of(code(), filled, 1024));
}

TEST_P(LineReading, LinesOfEveryLengthEndAtTheirLineFeed) {
    // Every length to well past the 128 bytes from a line's start in which
    // the block's way looks for its LF, so that the LF falls once on each
    // place of that search and past it; a line's first byte tells where
    // the reader took it to start.
    std::string bytes;
    Lines expected;
    for (std::size_t length = 0; length <= 300; ++length) {
        std::string line(length, static_cast<char>('a' + length % 26));
        if (length > 0) line[0] = static_cast<char>('A' + length % 26);
        bytes += line + (length % 3 == 0 ? "\r\n" : "\n");
        // The CR counts towards the 80 bytes: length 78 gives 79 bytes with its CR, while length
        // 81 loses it to the cut.
        expected.push_back((length % 3 == 0 ? line + "\r" : line).substr(0, k_record_columns));
    }
    // 127 and 129 lie on either side of the 128-byte search, which with 127 runs past the bytes
    // read into the zeros that read_block puts there.
    for (std::size_t chunk :
         {std::size_t{1} << 20, std::size_t{4096}, std::size_t{127}, std::size_t{129}}) {
        EXPECT_EQ(expected, lines_of(code(), bytes, chunk)) << "reads of " << chunk;
    }
}

TOLVANE_FOR_EACH_SCAN_VARIANT(LineReading);

}  // namespace
}  // namespace tolvane
