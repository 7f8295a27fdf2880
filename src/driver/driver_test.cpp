// Whole runs against the in-memory system: the console bytes, the files
// left behind, and failures that a real system cannot be made to show.
#include "driver/driver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "console/report.h"
#include "fake_runs.h"
#include "listing/connection.h"
#include "platform/fake_platform.h"
#include "reports.h"

namespace tolvane {
namespace {

using tolvane_test::announced;
using tolvane_test::k_announced_ab;
using tolvane_test::k_ok;
using tolvane_test::k_usage;
using tolvane_test::laid_out_report;
using tolvane_test::repeated;
using tolvane_test::run_with;
using tolvane_test::RunResult;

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
        std::string report;
    };
    const Case cases[] = {
        {1, laid_out_report(19, Failure::no_memory, Operation::open, "ab.lst")},
        {2, laid_out_report(19, Failure::no_memory, Operation::open, "ab.lst")},
        {3, laid_out_report(20, Failure::no_memory, Operation::open, "ab.fr")},
        {4, laid_out_report(20, Failure::no_memory, Operation::open, "ab.fr")},
        {5, laid_out_report(29, Failure::no_memory, Operation::unnamed)},
    };
    for (const Case& c : cases) {
        FakePlatform platform;
        platform.failing_allocation = c.failing;
        EXPECT_EQ(1, run_with(platform, {"ab.x"})) << c.failing;
        EXPECT_EQ(c.report, platform.errors) << c.failing;
        // The stop ends the announcement's line, and the end of the run ends
        // it again when the stop message finds no memory.
        EXPECT_EQ(k_announced_ab + (c.failing == 5 ? "\r\n" : ""), platform.output) << c.failing;
    }
    // The report shows the name as the open would have used it.
    FakePlatform blanks;
    blanks.failing_allocation = 1;
    EXPECT_EQ(1, run_with(blanks, {"abc"}));
    EXPECT_EQ(laid_out_report(19, Failure::no_memory, Operation::open, "abc.lst"), blanks.errors);

    FakePlatform platform;
    platform.failing_allocation = 1;
    EXPECT_EQ(1, run_with(platform, {}));
    EXPECT_EQ(laid_out_report(11, Failure::no_memory, Operation::unnamed), platform.errors);
    EXPECT_EQ("", platform.output);
}

// Every kind of call can fail with every error the system layer knows; the
// report names the step, the failure the error stands for and the file.
TEST(Driver, InjectedFailuresGiveTheirReports) {
    using Call = FakePlatform::Call;
    struct Case {
        Call call;
        SystemError error;
        std::int16_t statement;
        Failure failure;
        Operation operation;
        std::string name;
    };
    const Case cases[] = {
        // Each open attempt fails, so the last one's error chooses the report.
        {Call::open, SystemError::not_found, 19, Failure::not_found, Operation::open, "ab.lst"},
        {Call::open, SystemError::access_denied, 19, Failure::access_denied, Operation::open,
         "ab.lst"},
        {Call::open, SystemError::already_exists, 19, Failure::file_appeared, Operation::open,
         "ab.lst"},
        {Call::open, SystemError::no_handle, 19, Failure::no_handle, Operation::open, "ab.lst"},
        {Call::open, SystemError::no_memory, 19, Failure::no_memory, Operation::open, "ab.lst"},
        {Call::open, SystemError::no_room, 19, Failure::invalid_open, Operation::open, "ab.lst"},
        {Call::open, SystemError::other, 19, Failure::invalid_open, Operation::open, "ab.lst"},
        // Any refused read is the one read failure.
        {Call::read, SystemError::other, 22, Failure::read_failed, Operation::read, "ab.lst"},
        {Call::read, SystemError::no_memory, 22, Failure::read_failed, Operation::read, "ab.lst"},
        {Call::read, SystemError::access_denied, 22, Failure::read_failed, Operation::read,
         "ab.lst"},
        // The first full output block goes out while a record is written.
        {Call::write, SystemError::no_room, 28, Failure::no_room, Operation::write, "ab.fr"},
        // A write that the system stores nothing of, and gives no error for,
        // found no room.
        {Call::write, SystemError::none, 28, Failure::no_room, Operation::write, "ab.fr"},
        {Call::write, SystemError::access_denied, 28, Failure::write_refused, Operation::write,
         "ab.fr"},
        {Call::write, SystemError::other, 28, Failure::write_failed, Operation::write, "ab.fr"},
        // The cut of the existing result before its first record.
        {Call::cut, SystemError::access_denied, 28, Failure::write_refused, Operation::write,
         "ab.fr"},
        {Call::cut, SystemError::no_room, 28, Failure::no_room, Operation::write, "ab.fr"},
        {Call::cut, SystemError::other, 28, Failure::write_failed, Operation::write, "ab.fr"},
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
        EXPECT_EQ(laid_out_report(c.statement, c.failure, c.operation, c.name), platform.errors);
        EXPECT_EQ(listing, platform.files["ab.lst"].bytes);
    }
}

// A write that stores only part of a block keeps that part, reports the
// full device once, and never hands the block to the system again.
TEST(Driver, ShortWriteKeepsThePartStored) {
    FakePlatform platform;
    platform.files["ab.lst"].bytes = repeated("     1  x\r\n", 400);
    platform.faults = {{FakePlatform::Call::write, 1, SystemError::no_room, 100}};
    EXPECT_EQ(1, run_with(platform, {"ab.x"}));
    EXPECT_EQ(laid_out_report(28, Failure::no_room, Operation::write, "ab.fr"), platform.errors);
    EXPECT_EQ(repeated("x\r\n", 34).substr(0, 100), platform.files["ab.fr"].bytes);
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
        platform.read_limit = tolvane_test::reads_of_at_most(read_size);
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

// A full output block goes out only when a further byte is to be added:
// records that fill it exactly wait for the close.
TEST(Driver, FullOutputBlockWaitsForTheNextByte) {
    for (int extra : {0, 1}) {
        SCOPED_TRACE(extra);
        FakePlatform platform;
        // 8 bytes a record.
        std::string listing = repeated("     1  abcdef\r\n", 128);
        if (extra) listing += "     1  z\r\n";
        platform.files["ab.lst"].bytes = listing;
        platform.faults = {{FakePlatform::Call::write, 1, SystemError::no_room}};
        EXPECT_EQ(1, run_with(platform, {"ab.x"}));
        EXPECT_EQ(extra ? laid_out_report(28, Failure::no_room, Operation::write, "ab.fr")
                        : laid_out_report(29, Failure::no_room, Operation::close, "ab.fr"),
                  platform.errors);
    }
}

/// A listing of about three gather sizes of records, with page headers.
std::string listing_of_many_blocks() {
    std::string listing;
    for (int i = 0; listing.size() < 3 * k_gather_size; ++i) {
        listing += "     1  line " + std::string(static_cast<std::size_t>(i % 70), 'x') + "\r\n";
        if (i % 7 == 0) listing += "PAGE HEADER\r\n";
    }
    return listing;
}

/// How a run meets its failures: the result has room for `room` bytes, and
/// the listing's `failing_read`-th read, if not 0, fails.
struct Trouble {
    std::size_t room = static_cast<std::size_t>(-1);
    SystemError beyond_room = SystemError::no_room;
    std::size_t failing_read = 0;
    /// Every read brings at most this many bytes.
    std::size_t read_limit = static_cast<std::size_t>(-1);
};

/// What a run over `listing` leaves when its result's blocks go out as
/// `writes` says, in `trouble`.
RunResult run_in_trouble(const std::string& listing, ResultWrites writes, const Trouble& trouble) {
    FakePlatform platform;
    platform.files["ab.lst"].bytes = listing;
    tolvane_test::choose_result_writes(platform, writes);
    platform.files["ab.fr"].capacity = trouble.room;
    platform.files["ab.fr"].beyond_capacity = trouble.beyond_room;
    if (trouble.failing_read != 0) {
        platform.faults = {{FakePlatform::Call::read, trouble.failing_read, SystemError::other}};
    }
    platform.read_limit = tolvane_test::reads_of_at_most(trouble.read_limit);
    return tolvane_test::run_on_ab(platform);
}

// Between two regular files the result's blocks wait and go to the system
// together. Whatever byte a write fails at, full device or refused, the
// file and the report are those of a run that writes each block on its
// own, as it does when the listing is a device. One test for each error,
// so that each stays well within its time limit under the sanitizers.
class GatheredWrites : public testing::TestWithParam<SystemError> {};

TEST_P(GatheredWrites, FailAsBlockWritesWould) {
    std::string listing = listing_of_many_blocks();
    auto whole_result = [&] {
        return run_in_trouble(listing, ResultWrites::block_by_block, {}).result;
    };
    // A page header that gives no record puts the rest early in the last
    // read. Records then bring the result to a whole number of blocks, and
    // two more blocks follow, so that several full blocks wait before the
    // last read, and the last of them must still wait for the close.
    std::size_t header = k_listing_file_block - listing.size() % k_listing_file_block + 100;
    listing += "PAGE" + std::string(header - 6, '-') + "\r\n";
    for (std::size_t short_of = k_disk_block - whole_result().size() % k_disk_block;
         short_of != 0;) {
        // A record takes 3 to 74 bytes; never leave less than 3 to fill.
        std::size_t record = short_of <= 74 ? short_of : std::min<std::size_t>(74, short_of - 3);
        listing += "     1  " + std::string(record - 2, 'f') + "\r\n";
        short_of -= record;
    }
    for (int i = 0; i < 256; ++i) listing += "     1  abcdef\r\n";
    ASSERT_EQ(0u, whole_result().size() % k_disk_block);
    // The same listing with its last four records replaced by a line without
    // LF, whose record comes after the last read and crosses into a new
    // block: the block it completes must go out before "Ok.".
    std::string without_line_end =
        listing.substr(0, listing.size() - std::size_t{64}) + "     1  " + std::string(72, 'e');
    for (const std::string& tried : {listing, without_line_end}) {
        listing = tried;
        const std::string whole = whole_result();
        ASSERT_GT(whole.size(), 2 * k_gather_size);
        std::vector<std::size_t> positions;
        // Every byte of the first blocks, then every byte around each block
        // boundary and a spread of bytes between them, to the end.
        for (std::size_t p = 0; p <= 2 * k_disk_block; ++p) positions.push_back(p);
        for (std::size_t block = 3 * k_disk_block; block < whole.size() + 2;
             block += k_disk_block) {
            for (std::size_t p = block - 2; p <= block + 2; ++p) positions.push_back(p);
            positions.push_back(block + 331);
        }
        for (std::size_t position : positions) {
            SCOPED_TRACE(testing::Message()
                         << "result of " << whole.size() << " bytes failing at byte " << position);
            Trouble trouble{.room = position, .beyond_room = GetParam()};
            RunResult gathered = run_in_trouble(listing, ResultWrites::gathered, trouble);
            RunResult block_by_block =
                run_in_trouble(listing, ResultWrites::block_by_block, trouble);
            ASSERT_EQ(block_by_block, gathered);
            ASSERT_EQ(whole.substr(0, position), gathered.result);
            if (position < whole.size()) {
                ASSERT_EQ(1, gathered.status);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Driver, GatheredWrites,
                         testing::Values(SystemError::no_room, SystemError::access_denied),
                         [](const testing::TestParamInfo<SystemError>& info) {
                             return info.param == SystemError::no_room ? "NoRoom" : "AccessDenied";
                         });

// A read of the listing that fails after any number of gathered blocks
// leaves the file and the reports of 1 KiB writes: the blocks that a
// further byte follows go out before the read failure is reported, so a
// write failure among them is reported first, as 1 KiB writes would have.
TEST(Driver, ReadFailureAfterGatheredBlocksReportsAsBlockWritesWould) {
    const std::string listing = listing_of_many_blocks();
    // Reads of 1 KiB, so that a listing file and a device fail at the same byte.
    const std::size_t reads = listing.size() / k_disk_block + 1;
    const std::size_t whole =
        run_in_trouble(listing, ResultWrites::block_by_block, {}).result.size();
    for (std::size_t room : {static_cast<std::size_t>(-1), k_gather_size + 500, whole / 2}) {
        for (std::size_t failing_read = 1; failing_read <= reads; ++failing_read) {
            if (room != static_cast<std::size_t>(-1) && failing_read % 7 != 0) continue;
            SCOPED_TRACE(testing::Message() << "read " << failing_read << " fails, room " << room);
            Trouble trouble{.room = room, .failing_read = failing_read, .read_limit = k_disk_block};
            RunResult gathered = run_in_trouble(listing, ResultWrites::gathered, trouble);
            ASSERT_EQ(run_in_trouble(listing, ResultWrites::block_by_block, trouble), gathered);
            ASSERT_EQ(1, gathered.status);
        }
    }
}

// Until the end of input, a gathered result goes to the system only in
// whole gather units, each at an offset that is a multiple of the unit:
// whole pages of the file, never a page written twice. What is left then
// goes out as the blocks that a further byte follows, and the last block
// at the close.
TEST(Driver, GatheredWritesAreWholeUnitsAtAlignedOffsets) {
    FakePlatform platform;
    platform.files["ab.lst"].bytes = listing_of_many_blocks();
    EXPECT_EQ(0, run_with(platform, {"ab.x"}));
    const std::size_t size = platform.files["ab.fr"].bytes.size();
    const std::vector<FakePlatform::FileWrite>& writes = platform.file_writes;
    ASSERT_EQ(size / k_gather_size + 2, writes.size()) << size;
    for (std::size_t i = 0; i + 2 < writes.size(); ++i) {
        EXPECT_EQ((FakePlatform::FileWrite{i * k_gather_size, k_gather_size}), writes[i]);
    }
    const std::size_t before_ok = (size - 1) / k_disk_block * k_disk_block;
    EXPECT_EQ((FakePlatform::FileWrite{size / k_gather_size * k_gather_size,
                                       before_ok - size / k_gather_size * k_gather_size}),
              writes[writes.size() - 2]);
    EXPECT_EQ((FakePlatform::FileWrite{before_ok, size - before_ok}), writes.back());
}

TEST(Driver, FileAppearingBeforeItsCreationIsReported) {
    FakePlatform platform;
    platform.before_creation = [&](std::string_view name) {
        if (name == "ab.fr") platform.files["ab.fr"].bytes = "theirs";
    };
    EXPECT_EQ(1, run_with(platform, {"ab.x"}));
    EXPECT_EQ(laid_out_report(20, Failure::file_appeared, Operation::open, "ab.fr"),
              platform.errors);
    EXPECT_EQ("theirs", platform.files["ab.fr"].bytes);
}

TEST(Driver, WriteFailureAtClosingTurnsTheStatusToOne) {
    FakePlatform platform;
    platform.files["ab.lst"].bytes = "     1  x\r\n";
    platform.files["ab.fr"].capacity = 0;
    EXPECT_EQ(1, run_with(platform, {"ab.x"}));
    EXPECT_EQ(k_announced_ab + k_ok, platform.output);
    EXPECT_EQ(laid_out_report(29, Failure::no_room, Operation::close, "ab.fr"), platform.errors);
}

TEST(Driver, ResultThatFailsToCloseIsReported) {
    struct Case {
        std::string name;
        std::string listing;
        std::optional<std::size_t> result_capacity;  // none: the run creates the result
        int status;
        std::string errors;
    };
    const Case cases[] = {
        {"data written", "     1  x\r\n", std::nullopt, 1,
         laid_out_report(29, Failure::no_room, Operation::close, "ab.fr")},
        {"nothing written, so nothing lost", "no source\r\n", std::nullopt, 0, ""},
        // The loss is reported once, not again when the close fails as well.
        {"the write-out fails first", "     1  x\r\n", 0, 1,
         laid_out_report(29, Failure::no_room, Operation::close, "ab.fr")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakePlatform platform;
        platform.files["ab.lst"].bytes = c.listing;
        if (c.result_capacity) platform.files["ab.fr"].capacity = *c.result_capacity;
        // Both closes fail: only the result's can lose data.
        platform.faults = {{FakePlatform::Call::close, 1, SystemError::no_room},
                           {FakePlatform::Call::close, 2, SystemError::no_room}};
        EXPECT_EQ(c.status, run_with(platform, {"ab.x"}));
        EXPECT_EQ(c.errors, platform.errors);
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
    EXPECT_EQ(laid_out_report(30, Failure::read_failed, Operation::read, "ab.lst") +
                  laid_out_report(30, Failure::no_room, Operation::close, "ab.fr"),
              platform.errors);
    EXPECT_EQ(k_announced_ab, platform.output);
    EXPECT_EQ("", platform.files["ab.fr"].bytes);
}

}  // namespace
}  // namespace tolvane
