/*
 * Writes byte strings to a fake file and checks the records that `read_listing_record` cuts from
 * it. `records_of` makes the trip: it stores the bytes, caps the size of a read, opens the listing
 * and reads on until the input ends. The table test repeats its rows at several read sizes,
 * because the place where a read stops must not change a record. The other tests place line ends
 * around byte 1024 and look at the record after the end of input.
 */
#include "listing/record_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/fake_platform.h"

namespace tolvane {
namespace {

/// The records, trimmed of their padding, that reading `bytes` delivers,
/// with every read of the file limited to `chunk` bytes.
std::vector<std::string> records_of(const std::string& bytes, std::size_t chunk = 1024) {
    FakePlatform platform;
    platform.files["in.lst"].bytes = bytes;
    // The cap ignores the size asked for, so with `chunk` 1 even a CR and its LF arrive in
    // separate reads.
    platform.read_limit = [chunk](std::size_t) { return chunk; };
    Console console(platform);
    Files files(console);
    files.open_file(k_listing_unit, "in", ".lst");
    std::vector<std::string> records;
    ListingRecord record;
    while (read_listing_record(files, record) == ReadStatus::record) {
        Piece text = record.view();
        records.emplace_back(text.substr(0, static_cast<std::size_t>(trimmed_length(text))));
    }
    // A read after the end stays at the end.
    EXPECT_EQ(ReadStatus::end_of_input, read_listing_record(files, record));
    return records;
}

using Records = std::vector<std::string>;

TEST(RecordReader, CutsLinesAsTheListingFormatSays) {
    struct Case {
        std::string name;
        std::string bytes;
        Records records;
    };
    const std::string a80(80, 'a');
    const std::string z = "\x1a";
    const std::string nul(1, '\0');
    // Filler counts as data once a CR, an LF or another byte follows it. With 78 q and 500 NULs
    // the closing run starts at offset 78 and reaches the end, so the record is cut back to 78
    // bytes.
    const Case cases[] = {
        {"crlf and lf", "ABC\r\nDEF\nGHI\r\n", {"ABC", "DEF", "GHI"}},
        {"cr cuts the line", "AB\rCD\nEF\n", {"AB", "EF"}},
        {"only cr line ends", "AB\rCD\rEF\r", {"AB"}},
        {"exactly 80", a80 + "\n", {a80}},
        {"100 columns", a80 + std::string(20, 'b') + "\nnext\n", {a80, "next"}},
        {"empty lines", "\r\n\nx\n", {"", "", "x"}},
        {"bytes kept inside a line",
         "a\tb" + nul + "c" + z + "d\n",
         {"a\tb" + nul + "c" + z + "d"}},
        {"filler alone on a line", z + "\r\nmore\n", {z, "more"}},
        {"last line without lf", "one\ntwo", {"one", "two"}},
        {"end filler after crlf", "one\r\n" + z + z + nul + nul, {"one"}},
        {"end filler after text", "one\r\ntwo" + z + z, {"one", "two"}},
        {"filler inside then data", "one" + z + nul + "x", {"one" + z + nul + "x"}},
        {"filler then cr at the end", "one" + z + "\r", {"one" + z}},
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
        for (std::size_t chunk : {1024u, 1u, 7u, 81u}) {
            EXPECT_EQ(c.records, records_of(c.bytes, chunk)) << c.name << ", reads of " << chunk;
        }
    }
}

TEST(RecordReader, LinesCrossBlockBoundariesUnchanged) {
    // The blank line and its LF take 1021 bytes, so a first read of 1024 ends three bytes into
    // `line`. Its other 1105 bytes need two more reads, and the record must still be its first 80.
    std::string line = "     1  " + std::string(1100, 'x');
    std::string bytes = std::string(1020, ' ') + "\n" + line + "\r\n" + "end";
    Records expected = {"", line.substr(0, 80), "end"};
    EXPECT_EQ(expected, records_of(bytes));
    // Here the first LF is byte 1024 itself, the last of a full read, and the second LF opens the
    // third read, apart from its text.
    std::string filled = std::string(1023, 'a') + "\n" + std::string(1024, 'b') + "\n";
    EXPECT_EQ((Records{std::string(80, 'a'), std::string(80, 'b')}), records_of(filled));
}

TEST(RecordReader, EndOfInputLeavesTheFieldAlone) {
    FakePlatform platform;
    // The length is given because a string built from the literal alone would stop at the NUL.
    platform.files["in.lst"].bytes = std::string("\x1a\0", 2);
    Console console(platform);
    Files files(console);
    files.open_file(k_listing_unit, "in", ".lst");
    ListingRecord record;
    assign(record, "before");
    EXPECT_EQ(ReadStatus::end_of_input, read_listing_record(files, record));
    EXPECT_EQ("before", record.view().substr(0, 6));
}

}  // namespace
}  // namespace tolvane
