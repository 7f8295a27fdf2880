// When the result's blocks go to the system, in what units, and what a
// failure among them leaves: records written straight to the writer, over
// the in-memory system, with the listing read between them as a run reads
// it.
#include "records/record_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "console/report.h"
#include "files/connection.h"
#include "platform/fake_platform.h"
#include "records/listing_read.h"
#include "support/fake_runs.h"
#include "support/reports.h"

namespace tolvane {
namespace {

using tolvane::test::choose_result_writes;
using tolvane::test::FakeRunResult;
using tolvane::test::k_not_ended;
using tolvane::test::k_room_for_all;
using tolvane::test::Layers;
using tolvane::test::reasons;
using tolvane::test::reasons_of;
using tolvane::test::report;
using tolvane::test::without_reasons;

/// Records of 5 to 74 bytes, as a listing gives them, that fill about two
/// and a half gather units.
std::vector<std::string> records_of_many_blocks() {
    std::vector<std::string> records;
    std::size_t size = 0;
    for (int i = 0; size < 2 * k_gather_size + k_gather_size / 2; ++i) {
        records.push_back("line " + std::string(static_cast<std::size_t>(i % 70), 'x'));
        size += records.back().size() + 2;
    }
    return records;
}

/// A run reads the listing between its records: here a read before every
/// this many, about one for each KiB of records.
constexpr std::size_t k_records_a_read = 23;

/// Writes `records` to the result of `platform` as a run writes them, with
/// a read of the listing before every k_records_a_read-th one, and ends as
/// a run ends after its last record; the status. The reads fail under the
/// statement of the reads after the first.
int write_between_reads(FakePlatform& platform, const std::vector<std::string>& records) {
    // What the reads bring matters nothing to the writer: one byte each.
    std::size_t reads = records.size() / k_records_a_read + 1;
    platform.files["ab.lst"].bytes = std::string(reads, ' ');
    Layers layers(platform);
    int status = tolvane::test::open_files(layers);
    if (status != k_not_ended) return status;
    return tolvane::test::exit_status_of([&] {
        RecordWriter writer(layers.console, layers.files.result(), 28);
        layers.console.set_statement(30);
        char byte;
        for (std::size_t i = 0; i < records.size(); ++i) {
            if (i % k_records_a_read == 0) {
                read_listing(layers.console, layers.files.listing(), writer, &byte, 1);
            }
            tolvane::test::write_record(writer, records[i]);
        }
        tolvane::test::end_after_records(layers, writer);
    });
}

/// How a run meets its failures: the result has room for `room` bytes,
/// beyond which a write meets `beyond_room`, and the listing's
/// `failing_read`-th read, if not 0, fails.
struct Trouble {
    std::size_t room = k_room_for_all;
    SystemError beyond_room = SystemError::no_room;
    std::size_t failing_read = 0;
    bool whole_writes_only = false;  // the result's device stores a write whole or not at all
};

/// What write_between_reads leaves when the result's blocks go out as
/// `writes` says, in `trouble`.
FakeRunResult write_in_trouble(const std::vector<std::string>& records, ResultWrites writes,
                               const Trouble& trouble) {
    FakePlatform platform;
    choose_result_writes(platform, writes);
    platform.files["ab.fr"].capacity = trouble.room;
    platform.files["ab.fr"].beyond_capacity = trouble.beyond_room;
    platform.files["ab.fr"].stores_whole_writes_only = trouble.whole_writes_only;
    if (trouble.failing_read != 0) {
        platform.faults = {{FakePlatform::Call::read, trouble.failing_read, SystemError::other}};
    }
    int status = write_between_reads(platform, records);
    return tolvane::test::left_by(platform, status);
}

constexpr ResultWrites k_both_writes[] = {ResultWrites::block_by_block, ResultWrites::gathered};

// The tool keeps no count of the result's bytes that a 32-bit processor
// could wrap: a result past 4 GiB is written whole, block after block, at
// offsets past 2^32, and ends with its last record.
TEST(RecordWriter, AResultPastFourGibIsWrittenWhole) {
    const std::string text(72, 'x');
    constexpr std::uint64_t k_past = (std::uint64_t{1} << 32) + (std::uint64_t{1} << 20);
    const std::uint64_t records = k_past / (text.size() + 2) + 1;
    FakePlatform platform;
    platform.files["ab.lst"].bytes = "";
    platform.files["ab.fr"] = {.kept_tail = 4096};
    Layers layers(platform);
    ASSERT_EQ(k_not_ended, open_files(layers));
    int status = tolvane::test::exit_status_of([&] {
        RecordWriter writer(layers.console, layers.files.result(), 28);
        for (std::uint64_t i = 1; i < records; ++i) tolvane::test::write_record(writer, text);
        tolvane::test::write_record(writer, "last");
        tolvane::test::end_after_records(layers, writer);
    });
    EXPECT_EQ(0, status);
    EXPECT_EQ("", platform.errors);
    const FakePlatform::File& result = platform.files["ab.fr"];
    EXPECT_EQ((records - 1) * (text.size() + 2) + 6, result.length);
    EXPECT_TRUE(result.bytes.ends_with(text + "\r\nlast\r\n"));
    // Each write follows the one before, the last ones past 2^32.
    std::uint64_t offset = 0;
    for (const FakePlatform::FileWrite& write : platform.file_writes) {
        ASSERT_EQ(offset, write.offset);
        offset += write.size;
    }
    EXPECT_EQ(result.length, offset);
    EXPECT_GT(platform.file_writes.back().offset, std::uint64_t{1} << 32);
}

// A full output block goes out only when a further byte is to be added:
// records that fill it exactly wait for the close.
TEST(RecordWriter, FullOutputBlockWaitsForTheNextByte) {
    for (ResultWrites writes : k_both_writes) {
        for (bool extra : {false, true}) {
            SCOPED_TRACE(testing::Message() << "writes " << static_cast<int>(writes)
                                            << (extra ? ", a further record" : ""));
            FakePlatform platform;
            choose_result_writes(platform, writes);
            // A full device: a write that fails for want of room is not
            // followed by one that finds room.
            platform.files["ab.fr"].capacity = 0;
            std::vector<std::string> records(128, "abcdef");  // 8 bytes a record
            if (extra) records.emplace_back("z");
            Layers layers(platform);
            EXPECT_EQ(1, tolvane::test::open_and_write(layers, records));
            EXPECT_EQ(extra ? report("28", "6422", ": WRITE(ab.fr)")
                            : report("29", "6422", ": CLOSE(ab.fr)"),
                      without_reasons(platform.errors));
            EXPECT_EQ(reasons_of({Failure::no_room}), reasons(platform.errors));
        }
    }
}

// A write that stores only part of a block keeps that part, reports the
// full device once, and never hands the block to the system again.
TEST(RecordWriter, ShortWriteKeepsThePartStored) {
    for (ResultWrites writes : k_both_writes) {
        SCOPED_TRACE(static_cast<int>(writes));
        FakePlatform platform;
        choose_result_writes(platform, writes);
        platform.files["ab.fr"].capacity = 100;
        Layers layers(platform);
        EXPECT_EQ(1, tolvane::test::open_and_write(layers, std::vector<std::string>(400, "x")));
        EXPECT_EQ(report("28", "6422", ": WRITE(ab.fr)"), without_reasons(platform.errors));
        EXPECT_EQ(reasons_of({Failure::no_room}), reasons(platform.errors));
        EXPECT_EQ(tolvane::test::repeated("x\r\n", 34).substr(0, 100),
                  platform.files["ab.fr"].bytes);
    }
}

// Between two regular files the result's blocks wait and go to the system
// together. Whatever byte a write fails at, full device or refused, the
// file and the report are those of a result that writes each block on its
// own. One test for each error, and for a device that stores no part of a
// write that does not fit whole (ext2, 3 and 4), where a 1 KiB writer leaves
// whole blocks, so that each stays well within its time limit under the
// sanitizers.
struct Beyond {
    SystemError error;
    bool whole_writes_only;
    const char* name;
};
void PrintTo(const Beyond& beyond, std::ostream* out) {
    *out << beyond.name;
}
class GatheredWrites : public testing::TestWithParam<Beyond> {};

TEST_P(GatheredWrites, FailAsBlockWritesWould) {
    std::vector<std::string> records = records_of_many_blocks();
    auto whole_result = [&] {
        return write_in_trouble(records, ResultWrites::block_by_block, {}).result;
    };
    // Records then bring the result to a whole number of blocks, and two
    // more blocks follow, so that several full blocks wait at the end, and
    // the last of them must still wait for the close.
    for (std::size_t short_of = k_disk_block - whole_result().size() % k_disk_block;
         short_of != 0;) {
        // A record takes 3 to 74 bytes; never leave less than 3 to fill.
        std::size_t record = short_of <= 74 ? short_of : std::min<std::size_t>(74, short_of - 3);
        records.push_back(std::string(record - 2, 'f'));
        short_of -= record;
    }
    records.insert(records.end(), 256, "abcdef");
    ASSERT_EQ(0u, whole_result().size() % k_disk_block);
    // The same records with the last four replaced by one that crosses into
    // a new block: the block it completes must go out before the end.
    std::vector<std::string> crossing(records.begin(), records.end() - 4);
    crossing.push_back(std::string(72, 'e'));
    for (const std::vector<std::string>& tried : {records, crossing}) {
        tolvane::test::RunWithRoom run = [&](ResultWrites writes, std::size_t room,
                                             SystemError beyond_room) {
            return write_in_trouble(tried, writes,
                                    {.room = room,
                                     .beyond_room = beyond_room,
                                     .whole_writes_only = GetParam().whole_writes_only});
        };
        ASSERT_GT(
            run(ResultWrites::block_by_block, k_room_for_all, SystemError::no_room).result.size(),
            2 * k_gather_size);
        // Every byte of the first blocks, then every byte around each block
        // boundary and a spread of bytes between them, to the end.
        EXPECT_EQ("",
                  tolvane::test::gathered_against_block_writes(
                      run, GetParam().error, 2 * k_disk_block + 1, GetParam().whole_writes_only));
    }
}

INSTANTIATE_TEST_SUITE_P(
    RecordWriter, GatheredWrites,
    testing::Values(Beyond{SystemError::no_room, false, "NoRoom"},
                    Beyond{SystemError::access_denied, false, "AccessDenied"},
                    Beyond{SystemError::no_room, true, "NoRoomForAWholeWrite"}),
    [](const testing::TestParamInfo<Beyond>& info) { return info.param.name; });

// A read of the listing that fails after any number of gathered blocks
// leaves the file and the reports of 1 KiB writes: the blocks that a
// further byte follows go out before the read failure is reported, so a
// write failure among them is reported first, as 1 KiB writes would have.
TEST(RecordWriter, ReadFailureAfterGatheredBlocksReportsAsBlockWritesWould) {
    const std::vector<std::string> records = records_of_many_blocks();
    const std::size_t reads = records.size() / k_records_a_read + 1;
    const std::size_t whole =
        write_in_trouble(records, ResultWrites::block_by_block, {}).result.size();
    for (std::size_t room : {k_room_for_all, k_gather_size + 500, whole / 2}) {
        for (std::size_t failing_read = 1; failing_read <= reads; ++failing_read) {
            if (room != k_room_for_all && failing_read % 7 != 0) continue;
            // On a device that stores a write whole or not at all, too.
            bool whole_writes_only = room != k_room_for_all && failing_read % 14 == 0;
            SCOPED_TRACE(testing::Message() << "read " << failing_read << " fails, room " << room
                                            << (whole_writes_only ? ", whole writes only" : ""));
            Trouble trouble{
                .room = room, .failing_read = failing_read, .whole_writes_only = whole_writes_only};
            FakeRunResult gathered = write_in_trouble(records, ResultWrites::gathered, trouble);
            ASSERT_EQ(write_in_trouble(records, ResultWrites::block_by_block, trouble), gathered);
            ASSERT_EQ(1, gathered.status);
        }
    }
}

// Until the end of input, a gathered result goes to the system only in
// whole gather units, each at an offset that is a multiple of the unit:
// whole pages of the file, never a page written twice, whatever reads come
// between the records. What is left then goes out as the blocks that a
// further byte follows, and the last block at the close.
TEST(RecordWriter, GatheredWritesAreWholeUnitsAtAlignedOffsets) {
    FakePlatform platform;
    choose_result_writes(platform, ResultWrites::gathered);
    EXPECT_EQ(0, write_between_reads(platform, records_of_many_blocks()));
    const std::size_t size = platform.files["ab.fr"].bytes.size();
    const std::vector<FakePlatform::FileWrite>& writes = platform.file_writes;
    ASSERT_EQ(size / k_gather_size + 2, writes.size()) << size;
    for (std::size_t i = 0; i + 2 < writes.size(); ++i) {
        EXPECT_EQ((FakePlatform::FileWrite{i * k_gather_size, k_gather_size}), writes[i]);
    }
    const std::size_t before_end = (size - 1) / k_disk_block * k_disk_block;
    EXPECT_EQ((FakePlatform::FileWrite{size / k_gather_size * k_gather_size,
                                       before_end - size / k_gather_size * k_gather_size}),
              writes[writes.size() - 2]);
    EXPECT_EQ((FakePlatform::FileWrite{before_end, size - before_end}), writes.back());
}

}  // namespace
}  // namespace tolvane
