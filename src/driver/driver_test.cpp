// Whole runs against the in-memory system: the console bytes, the files
// left behind, and failures that a real system cannot be made to show.
#include "driver/driver.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "console/report.h"
#include "files/connection.h"
#include "platform/fake_platform.h"
#include "support/fake_runs.h"
#include "support/reports.h"

namespace tolvane {
namespace {

using tolvane::test::announced;
using tolvane::test::k_announced_ab;
using tolvane::test::k_ok;
using tolvane::test::k_room_for_all;
using tolvane::test::k_usage;
using tolvane::test::open_report;
using tolvane::test::reasons;
using tolvane::test::reasons_of;
using tolvane::test::repeated;
using tolvane::test::report;
using tolvane::test::run_with;
using tolvane::test::without_reasons;

TEST(Driver, StemRulesNameBothFiles) {
    struct Case {
        std::string argument;
        std::string stem;     // as announced
        std::string listing;  // as handed to the file system
        std::string result;
    };
    const Case cases[] = {
        {"ab.x", "ab", "ab.lst", "ab.fr"},
        {"a.x", "a.x     ", "a.x.lst", "a.x.fr"},
        {".x", ".x      ", ".x.lst", ".x.fr"},
        {"abc", "abc     ", "abc.lst", "abc.fr"},
        {"abcdefghijkl", "abcdefgh", "abcdefgh.lst", "abcdefgh.fr"},
        {"abcdefghijk.for", "abcdefghijk", "abcdefghijk.lst", "abcdefghijk.fr"},
        {"ab   .x", "ab   ", "ab.lst", "ab.fr"},
        {"my file.x", "my file", "my file.lst", "my file.fr"},
        {"Mixed.X", "Mixed", "Mixed.lst", "Mixed.fr"},
        {" ab", " ab     ", "ab.lst", "ab.fr"},
    };
    for (const Case& c : cases) {
        FakePlatform platform;
        EXPECT_EQ(0, run_with(platform, {c.argument, "ignored"})) << c.argument;
        EXPECT_EQ(announced(c.stem) + k_ok, platform.output) << c.argument;
        EXPECT_EQ((std::vector<std::string>{c.listing, c.result}), platform.opened_names)
            << c.argument;
        EXPECT_EQ(1u, platform.files.count(c.listing)) << c.argument;
        EXPECT_EQ(1u, platform.files.count(c.result)) << c.argument;
        EXPECT_EQ(0u, platform.allocations_live()) << c.argument;
    }
}

TEST(Driver, MissingOrBlankArgumentGivesTheUsageMessage) {
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{}, {""}, {"   "}, {std::string(15, ' ')}}) {
        FakePlatform platform;
        EXPECT_EQ(0, run_with(platform, arguments));
        EXPECT_EQ(k_usage, platform.output);
        EXPECT_EQ("", platform.errors);
        EXPECT_TRUE(platform.files.empty());
    }
}

TEST(Driver, ConvertsSelectedLinesOnly) {
    FakePlatform platform;
    platform.files["ab.lst"].bytes =
        "\fPAGE 1\r\n Line# Source Line\r\n\r\n"
        "     1        PROGRAM P   \r\n"
        "     2  C comment\r\n"
        "     3\r\n"
        "%WARNING     1  x\r\n"
        "     4        END";
    EXPECT_EQ(0, run_with(platform, {"ab.x"}));
    EXPECT_EQ("      PROGRAM P\r\nC comment\r\n \r\n      END\r\n", platform.files["ab.fr"].bytes);
}

TEST(Driver, ExistingResultIsEmptiedOnlyByTheFirstRecord) {
    FakePlatform platform;
    platform.files["ab.fr"].bytes = std::string(5000, 'o');
    platform.files["ab.lst"].bytes = "no source here\r\n";
    EXPECT_EQ(0, run_with(platform, {"ab.x"}));
    EXPECT_EQ(std::string(5000, 'o'), platform.files["ab.fr"].bytes);

    platform.files["ab.lst"].bytes = "     1  new\r\n";
    platform.output.clear();
    platform.opened_names.clear();
    EXPECT_EQ(0, run_with(platform, {"ab.x"}));
    EXPECT_EQ("new\r\n", platform.files["ab.fr"].bytes);
}

TEST(Driver, OutOfMemoryIsReportedWhereTheMemoryIsNeeded) {
    // Allocations of a run in order: the listing's name and block, the
    // result's name and block, the stop message.
    struct Case {
        std::size_t failing;
        std::string report;  // as without_reasons gives it
    };
    const Case cases[] = {
        {1, open_report("19", "6700", "ab.lst")},
        {2, open_report("19", "6700", "ab.lst")},
        {3, open_report("20", "6700", "ab.fr")},
        {4, open_report("20", "6700", "ab.fr")},
        {5, report("29", "6700", "")},
    };
    for (const Case& c : cases) {
        FakePlatform platform;
        platform.failing_allocation = c.failing;
        EXPECT_EQ(1, run_with(platform, {"ab.x"})) << c.failing;
        EXPECT_EQ(c.report, without_reasons(platform.errors)) << c.failing;
        EXPECT_EQ(reasons_of({Failure::no_memory}), reasons(platform.errors)) << c.failing;
        // The stop ends the announcement's line, and the end of the run ends
        // it again when the stop message finds no memory.
        EXPECT_EQ(k_announced_ab + (c.failing == 5 ? "\r\n" : ""), platform.output) << c.failing;
    }
    // The report shows the name as the open would have used it.
    FakePlatform blanks;
    blanks.failing_allocation = 1;
    EXPECT_EQ(1, run_with(blanks, {"abc"}));
    EXPECT_EQ(open_report("19", "6700", "abc.lst"), without_reasons(blanks.errors));
    EXPECT_EQ(reasons_of({Failure::no_memory}), reasons(blanks.errors));

    FakePlatform platform;
    platform.failing_allocation = 1;
    EXPECT_EQ(1, run_with(platform, {}));
    EXPECT_EQ(report("11", "6700", ""), without_reasons(platform.errors));
    EXPECT_EQ(reasons_of({Failure::no_memory}), reasons(platform.errors));
    EXPECT_EQ("", platform.output);
}

// Every kind of call can fail with every error the system layer knows; the
// report names the step, the failure the error stands for and the file.
TEST(Driver, InjectedFailuresGiveTheirReports) {
    using Call = FakePlatform::Call;
    struct Case {
        Call call;
        SystemError error;
        std::string report;  // as without_reasons gives it
        Failure failure;     // whose reason the report gives
    };
    const Case cases[] = {
        // Each open attempt fails, so the last one's error chooses the report.
        {Call::open, SystemError::not_found, open_report("19", "6416", "ab.lst"),
         Failure::not_found},
        {Call::open, SystemError::access_denied, open_report("19", "6414", "ab.lst"),
         Failure::access_denied},
        {Call::open, SystemError::already_exists, open_report("19", "6415", "ab.lst"),
         Failure::file_changed},
        {Call::open, SystemError::no_handle, open_report("19", "6417", "ab.lst"),
         Failure::no_handle},
        {Call::open, SystemError::no_memory, open_report("19", "6700", "ab.lst"),
         Failure::no_memory},
        {Call::open, SystemError::no_room, open_report("19", "6412", "ab.lst"),
         Failure::invalid_open},
        {Call::open, SystemError::other, open_report("19", "6412", "ab.lst"),
         Failure::invalid_open},
        // Any refused read is the one read failure.
        {Call::read, SystemError::other, report("22", "6500", ": READ(ab.lst)"),
         Failure::read_failed},
        {Call::read, SystemError::no_memory, report("22", "6500", ": READ(ab.lst)"),
         Failure::read_failed},
        {Call::read, SystemError::access_denied, report("22", "6500", ": READ(ab.lst)"),
         Failure::read_failed},
        // The first full output block goes out while a record is written.
        {Call::write, SystemError::no_room, report("28", "6422", ": WRITE(ab.fr)"),
         Failure::no_room},
        // A write that the system stores nothing of, and gives no error for,
        // found no room.
        {Call::write, SystemError::none, report("28", "6422", ": WRITE(ab.fr)"), Failure::no_room},
        {Call::write, SystemError::access_denied, report("28", "6421", ": WRITE(ab.fr)"),
         Failure::write_refused},
        {Call::write, SystemError::other, report("28", "6423", ": WRITE(ab.fr)"),
         Failure::write_failed},
        // The cut of the existing result before its first record.
        {Call::cut, SystemError::access_denied, report("28", "6421", ": WRITE(ab.fr)"),
         Failure::write_refused},
        {Call::cut, SystemError::no_room, report("28", "6422", ": WRITE(ab.fr)"), Failure::no_room},
        {Call::cut, SystemError::other, report("28", "6423", ": WRITE(ab.fr)"),
         Failure::write_failed},
    };
    const std::string listing = repeated("     1  x\r\n", 400);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "call " << static_cast<int>(c.call) << ", error "
                                        << static_cast<int>(c.error));
        FakePlatform platform;
        platform.files["ab.lst"].bytes = listing;
        platform.files["ab.fr"].bytes = "old";
        platform.faults = {{c.call, 0, c.error}};
        EXPECT_EQ(1, run_with(platform, {"ab.x"}));
        EXPECT_EQ(c.report, without_reasons(platform.errors));
        EXPECT_EQ(reasons_of({c.failure}), reasons(platform.errors));
        EXPECT_EQ(listing, platform.files["ab.lst"].bytes);
    }
}

// Lines that lie whole in a block take a short way to the result; lines
// gathered across reads take the long one. Both give the same bytes.
TEST(Driver, LinesWholeInTheBlockAndAcrossReadsGiveTheSameResult) {
    const std::string listing =
        "     1  PROGRAM A\r\n"
        "     2\r\n"            // selected, with nothing past column 6
        "    12  \r\n"          // an all-blank text gives one blank
        "   123  X = 1   \r\n"  // trailing blanks go
        "     4  " +
        std::string(72, 'Y') +
        "past column 80\r\n"
        "     5  A\rB\r\n"    // the text ends at the first CR
        "     6\r  hidden\n"  // a CR in the prefix: column 8 is blank
        "     7  bare LF\n"
        "PAGE 2\r\n"
        "     8 X not selected\r\n"
        "     9  \tTAB\x1a\r\n";
    const std::string expected = "PROGRAM A\r\n \r\n \r\nX = 1\r\n" + std::string(72, 'Y') +
                                 "\r\nA\r\n \r\nbare LF\r\n\tTAB\x1a\r\n";
    for (std::size_t read_size : {std::size_t{1}, std::size_t{7}, std::size_t{1} << 20}) {
        SCOPED_TRACE(read_size);
        FakePlatform platform;
        platform.files["ab.lst"].bytes = listing + listing;
        platform.read_limit = tolvane::test::reads_of_at_most(read_size);
        EXPECT_EQ(0, run_with(platform, {"ab.x"}));
        EXPECT_EQ(expected + expected, platform.files["ab.fr"].bytes);
    }
}

// Nobody can see how a regular file is read, so it goes in large reads; a
// device or a FIFO keeps its reads of 1024 bytes.
TEST(Driver, OnlyARegularListingIsReadInLargeBlocks) {
    for (FileKind kind : {FileKind::regular, FileKind::other, FileKind::fifo}) {
        SCOPED_TRACE(static_cast<int>(kind));
        FakePlatform platform;
        platform.files["ab.lst"].bytes = std::string(100000, 'x');
        platform.files["ab.lst"].kind = kind;
        std::vector<std::size_t> asked;
        platform.read_limit = [&](std::size_t size) {
            asked.push_back(size);
            return size;
        };
        EXPECT_EQ(0, run_with(platform, {"ab.x"}));
        ASSERT_FALSE(asked.empty());
        std::size_t expected = kind == FileKind::regular ? k_listing_file_block : k_disk_block;
        EXPECT_EQ(std::vector<std::size_t>(asked.size(), expected), asked);
    }
}

TEST(Driver, FileAppearingBeforeItsCreationIsReported) {
    FakePlatform platform;
    platform.before_creation = [&](std::string_view name) {
        if (name == "ab.fr") platform.files["ab.fr"].bytes = "theirs";
    };
    EXPECT_EQ(1, run_with(platform, {"ab.x"}));
    EXPECT_EQ(open_report("20", "6415", "ab.fr"), without_reasons(platform.errors));
    EXPECT_EQ(reasons_of({Failure::file_changed}), reasons(platform.errors));
    EXPECT_EQ("theirs", platform.files["ab.fr"].bytes);
}

// Result data that the system took but could not store is lost: a close
// that fails after data went out, or a write-out at the close that fails,
// is reported under the step after the last record, and the status turns
// to 1. The loss is reported once, also when the close fails as well.
TEST(Driver, ResultDataLostAtClosingIsReportedOnce) {
    enum class Closes { succeed, fail };
    struct Case {
        std::string name;
        std::string listing;
        std::optional<std::size_t> result_capacity;  // none: the run creates the result
        Closes closes;
        int status;
        bool lost;  // the loss is reported, with the reason of a full device
    };
    const Case cases[] = {
        {"data written, then the close fails", "     1  x\r\n", std::nullopt, Closes::fail, 1,
         true},
        {"nothing written, so nothing lost", "no source\r\n", std::nullopt, Closes::fail, 0, false},
        {"the write-out fails", "     1  x\r\n", 0, Closes::succeed, 1, true},
        {"the write-out fails, then the close", "     1  x\r\n", 0, Closes::fail, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakePlatform platform;
        platform.files["ab.lst"].bytes = c.listing;
        if (c.result_capacity) platform.files["ab.fr"].capacity = *c.result_capacity;
        // Both closes fail: only the result's can lose data.
        if (c.closes == Closes::fail) {
            platform.faults = {{FakePlatform::Call::close, 1, SystemError::no_room},
                               {FakePlatform::Call::close, 2, SystemError::no_room}};
        }
        EXPECT_EQ(c.status, run_with(platform, {"ab.x"}));
        EXPECT_EQ(c.lost ? report("29", "6422", ": CLOSE(ab.fr)") : "",
                  without_reasons(platform.errors));
        EXPECT_EQ(reasons_of(c.lost ? std::vector{Failure::no_room} : std::vector<Failure>{}),
                  reasons(platform.errors));
        EXPECT_EQ(k_announced_ab + k_ok, platform.output);
    }
}

TEST(Driver, SecondReportAtClosingAfterAFailure) {
    // The second read fails while a record waits in the output block, and
    // the result file has no room for it when the closing writes it out.
    FakePlatform platform;
    platform.files["ab.lst"].bytes = repeated("     1  x\r\n", 200);
    platform.files["ab.fr"].capacity = 0;
    platform.faults = {{FakePlatform::Call::read, 2, SystemError::other}};
    EXPECT_EQ(1, run_with(platform, {"ab.x"}));
    EXPECT_EQ(report("30", "6500", ": READ(ab.lst)") + report("30", "6422", ": CLOSE(ab.fr)"),
              without_reasons(platform.errors));
    EXPECT_EQ(reasons_of({Failure::read_failed, Failure::no_room}), reasons(platform.errors));
    EXPECT_EQ(k_announced_ab, platform.output);
    EXPECT_EQ("", platform.files["ab.fr"].bytes);
}

// The result's blocks that still wait when the input ends go out as writes
// of each block on its own would have sent them, the last at the close;
// so does the block that the record of a last line without LF completes,
// which comes after the last read. Wherever a write fails among them, full
// device or refused, the file and the reports are those of block-by-block
// writes. The writer's own tests hold every block before them to the same.
TEST(Driver, BlocksWaitingAtTheEndOfInputGoOutAsBlockWritesWould) {
    // Four blocks of 8-byte records, which all wait in a gathered result:
    // one read brings the whole listing.
    const std::string listing = repeated("     1  abcdef\r\n", 4 * k_disk_block / 8);
    // The same listing with its last four records replaced by a line
    // without LF, whose record crosses into a fifth block.
    const std::string without_line_end =
        listing.substr(0, listing.size() - std::size_t{4} * 16) + "     1  " + std::string(72, 'e');
    for (const std::string& tried : {listing, without_line_end}) {
        tolvane::test::RunWithRoom run = [&](ResultWrites writes, std::size_t room,
                                             SystemError beyond_room) {
            FakePlatform platform;
            platform.files["ab.lst"].bytes = tried;
            tolvane::test::choose_result_writes(platform, writes);
            platform.files["ab.fr"].capacity = room;
            platform.files["ab.fr"].beyond_capacity = beyond_room;
            return tolvane::test::run_on_ab(platform);
        };
        ASSERT_GE(
            run(ResultWrites::block_by_block, k_room_for_all, SystemError::no_room).result.size(),
            4 * k_disk_block);
        // Every byte around each block boundary, and one between them.
        for (SystemError error : {SystemError::no_room, SystemError::access_denied}) {
            EXPECT_EQ("", tolvane::test::gathered_against_block_writes(run, error));
        }
    }
}

}  // namespace
}  // namespace tolvane
